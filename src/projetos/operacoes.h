// What the project commands do, on the store's files. Each reads what it needs,
// changes it in memory and writes the whole file again.
#pragma once

#include <string>
#include <string_view>

#include "projetos/projeto.h"

namespace velkora::projetos {

// The name trimmed of Unicode white space at both ends.
std::string aparado(std::string_view nome);

// An empty id creates a project; a stored project keeps its last run and its
// creation time whatever the argument says.
Resultado<Projeto> salvar_projeto(Projeto projeto);
Resultado<void> excluir_projeto(std::string_view id);
// A copy under a fresh id and the name "<name> (cópia)", never run.
Resultado<Projeto> duplicar_projeto(std::string_view id);
// The run's time is the moment of the call.
Resultado<void> registrar_execucao(std::string_view id, Execucao execucao);
// The project file's text, without the last run.
Resultado<void> exportar_projeto(std::string_view id, const std::string& caminho);
// A new project from an exported file, under a fresh id.
Resultado<Projeto> importar_projeto(const std::string& caminho);

}  // namespace velkora::projetos
