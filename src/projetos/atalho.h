// A desktop launcher that starts the program with one saved project. Nothing
// from the project's name reaches the launcher's command: Exec holds only the
// program's own path and the id, which must be letters and digits.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "projetos/projeto.h"

namespace velkora::projetos {

// The name with each of < > : " / \ | ? * (and NUL, which no file name can
// hold) replaced by "-"; every other character stays.
std::string nome_atalho(std::string_view nome);

// $XDG_DESKTOP_DIR, else the XDG_DESKTOP_DIR line of
// ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs, else ~/Desktop.
std::optional<std::string> pasta_area_de_trabalho();

// The launcher's text for a program path and a valid id.
std::string texto_lancador(std::string_view nome, std::string_view executavel, std::string_view id);

// Asks the file manager to trust the launcher; failures are not reported.
using MarcarConfiavel = std::function<void(const std::string& caminho)>;
// `gio set <file> metadata::trusted true`, started with an argument list.
void marcar_confiavel_gio(const std::string& caminho);

// Writes "<name>.desktop" in the desktop folder, executable, and gives its path.
Resultado<std::string> criar_atalho(std::string_view id, const MarcarConfiavel& marcar);

}  // namespace velkora::projetos
