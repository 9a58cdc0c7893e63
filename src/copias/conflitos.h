// The user's decision on pending conflicts (`resolver_conflitos`): copies the
// chosen ones with the decided policy, during the job on a run of its own that
// the job waits for, afterwards on the blocking pool.
#pragma once

#include <vector>

#include "app/comando.h"
#include "copias/copias.h"

namespace velkora {

// `id`, `destinos` (display forms; empty: every pending conflict), `acao`.
// Replies null while the job runs and the job's report once it has finished.
Resposta resolver_conflitos(const App& app, Copias& copias, const vjson::Valor& argumentos);

// Of the conflicts a run was given, those it did not settle: the ones whose
// copy failed, and, when the run was cancelled, the ones it may not have reached.
std::vector<motor::Conflito> conflitos_nao_resolvidos(const std::vector<motor::Conflito>& dados,
                                                      const motor::Resultado& resultado);

}  // namespace velkora
