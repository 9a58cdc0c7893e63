// The page's commands on the copy queue. Every one but `listar_fila` rewrites
// fila.json and emits `fila-mudou` afterwards; those that can make a task
// eligible run a scheduling pass first. `comandos_fila` gives them as the
// dispatcher's table holds them.
#pragma once

#include <vector>

#include "app/comando.h"
#include "copias/copias.h"
#include "fila/fila.h"

namespace velkora {

// `pedido`, `nome`, `bytesTotal`, `arquivosTotal`: the new task's id.
Resposta adicionar_a_fila(const App& app, Copias& copias, Fila& fila,
                          const vjson::Valor& argumentos);
// Every task as a `LinhaFila`, in queue order.
Resposta listar_fila(const App& app, Copias& copias, Fila& fila, const vjson::Valor& argumentos);
// `ids`: the listed tasks first, in that order; the others keep theirs behind.
Resposta reordenar_fila(const App& app, Fila& fila, const vjson::Valor& argumentos);
// `id`, `pausar`: a waiting task is held or released; a copying one has its
// job paused or resumed.
Resposta pausar_tarefa(const App& app, Copias& copias, Fila& fila, const vjson::Valor& argumentos);
// `pausar`: the same for every task.
Resposta pausar_tudo(const App& app, Copias& copias, Fila& fila, const vjson::Valor& argumentos);
// `id`: the task goes; its job, if copying, is cancelled.
Resposta remover_da_fila(const App& app, Copias& copias, Fila& fila,
                         const vjson::Valor& argumentos);
// The finished, cancelled and failed tasks go.
Resposta limpar_concluidas(const App& app, Fila& fila, const vjson::Valor& argumentos);

// One task as `listar_fila` shows it, with its job's live counters.
vjson::Documento linha_fila(const TarefaFila& tarefa, Copias& copias);

std::vector<Comando> comandos_fila();

}  // namespace velkora
