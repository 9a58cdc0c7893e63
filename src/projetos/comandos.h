// The page's commands on saved projects. Each takes the application handle,
// the states it names and the command's JSON arguments; `comandos_projetos`
// gives them as the dispatcher's table holds them.
#pragma once

#include <vector>

#include "app/comando.h"
#include "projetos/atalho.h"
#include "projetos/pendente.h"

namespace velkora {

// Every stored project, by name.
Resposta listar_projetos(const App& app, const vjson::Valor& argumentos);
// `projeto`: the project as written.
Resposta salvar_projeto(const App& app, const vjson::Valor& argumentos);
// `id`: reply null.
Resposta excluir_projeto(const App& app, const vjson::Valor& argumentos);
// `id`: the new copy.
Resposta duplicar_projeto(const App& app, const vjson::Valor& argumentos);
// `id`, `execucao`: reply null.
Resposta registrar_execucao(const App& app, const vjson::Valor& argumentos);
// `id`, `caminho`: reply null.
Resposta exportar_projeto(const App& app, const vjson::Valor& argumentos);
// `caminho`: the new project.
Resposta importar_projeto(const App& app, const vjson::Valor& argumentos);
// `id`: the launcher's path.
Resposta criar_atalho(const App& app, const vjson::Valor& argumentos,
                      const projetos::MarcarConfiavel& marcar);
// The id of "--projeto" once, then null.
Resposta tomar_projeto_pendente(const App& app, projetos::ProjetoPendente& pendente,
                                const vjson::Valor& argumentos);

// `marcar` is how `criar_atalho` asks the file manager to trust a launcher.
std::vector<Comando> comandos_projetos(
    projetos::MarcarConfiavel marcar = projetos::marcar_confiavel_gio);

}  // namespace velkora
