// The project store: one file per project, "<id>.json" in the projects folder
// of the data folder. There is no index and nothing is cached; every operation
// reads or writes the files when it runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "motor/tipos.h"
#include "projetos/projeto.h"
#include "relogio.h"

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
// Gives the record a fresh id, made from `agora`, and writes it. The id's file
// is created exclusively first, so a new project never takes the place of a
// stored one: a taken id gives way to the next tick's.
Resultado<void> gravar_projeto_novo(Projeto& projeto, motor::FileTime agora = agora_filetime());

// "p" and the nanoseconds since 1970 of a FILETIME in base 36; "p" alone for
// a time at or before 1970.
std::string id_projeto(motor::FileTime agora);

// Every project file that reads, by name lower-cased (full Unicode mapping),
// compared as UTF-8 bytes; equal names keep the folder's order.
Resultado<std::vector<Projeto>> listar_projetos();
void ordenar_por_nome(std::vector<Projeto>& projetos);

}  // namespace velkora::projetos
