// The project store: one file per project, "<id>.json" in the projects folder
// of the data folder. There is no index and nothing is cached; every operation
// reads or writes the files when it runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "projetos/projeto.h"
#include "tempo.h"

namespace velkora::projetos {

inline constexpr std::string_view ID_INVALIDO = "id de projeto inválido";

// Non-empty, ASCII letters and digits only: an id names a file.
bool id_valido(std::string_view id);

// The folder, created with its parents when missing.
Resultado<std::string> pasta_projetos();
// The id is checked before the folder is touched.
Resultado<std::string> caminho_projeto(std::string_view id);

Resultado<Projeto> carregar_projeto(std::string_view id);
// Replaces the file of the record's own id as a whole (temporary file, flush,
// rename), so a crash leaves the old text or the new one.
Resultado<void> gravar_projeto(const Projeto& projeto);
// Gives the record a fresh id, made from the file time `agora`, and writes it.
// The file appears whole and only where no file is: a taken id gives way to the
// next tick's, so a new project never takes the place of a stored one.
Resultado<void> gravar_projeto_novo(Projeto& projeto, std::int64_t agora = filetime_agora());

// "p" and the nanoseconds since 1970 of a file time in base 36; "p" alone for
// a time at or before 1970.
std::string id_projeto(std::int64_t agora);

// Every project file that reads, by name lower-cased (full Unicode mapping),
// compared as UTF-8 bytes; equal names keep the folder's order.
Resultado<std::vector<Projeto>> listar_projetos();
void ordenar_por_nome(std::vector<Projeto>& projetos);

}  // namespace velkora::projetos
