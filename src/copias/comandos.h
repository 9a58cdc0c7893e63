// The page's commands on copy jobs. Each takes the application handle, the
// registry and the command's JSON arguments; `comandos_copias` gives them as
// the dispatcher's table holds them.
#pragma once

#include <vector>

#include "app/comando.h"
#include "copias/copias.h"

namespace velkora {

// `pedido`: starts a job and replies its id.
Resposta iniciar_copia(const App& app, Copias& copias, const vjson::Valor& argumentos);
// `id`: reply null.
Resposta pausar_copia(const App& app, Copias& copias, const vjson::Valor& argumentos);
Resposta retomar_copia(const App& app, Copias& copias, const vjson::Valor& argumentos);
Resposta cancelar_copia(const App& app, Copias& copias, const vjson::Valor& argumentos);
// `id`: the conflicts still waiting for a decision.
Resposta conflitos_pendentes(const App& app, Copias& copias, const vjson::Valor& argumentos);
// `id`: forgets the job, running or not.
Resposta descartar_copia(const App& app, Copias& copias, const vjson::Valor& argumentos);
// The number of jobs still running.
Resposta copias_rodando(const App& app, Copias& copias, const vjson::Valor& argumentos);

std::vector<Comando> comandos_copias();

}  // namespace velkora
