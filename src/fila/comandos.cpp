/*
 * Carries out the page's requests on the queue: adding, listing, ordering, holding, removing and
 * clearing tasks. Arguments are read before the queue is touched, so a refused command changes
 * nothing. Changes are made under the queue's lock, which is released before processar_fila or
 * salvar_fila because both take it again. A hold lives in the task's own flag while it waits and
 * in its job's control while it copies.
 */
#include "fila/comandos.h"

#include <algorithm>
#include <cstddef>

#include "copias/opcoes.h"
#include "fila/agendador.h"

namespace velkora {

namespace {

// The job of a copying task, when it is still registered.
std::shared_ptr<Copia> job_de(Copias& copias, const TarefaFila& tarefa) {
    // The state is asked first, so a finished task shows its stored counts even if its job can
    // still be found.
    if (tarefa.estado != EstadoTarefa::copiando) return nullptr;
    // A task can be marked as copying a moment before its job is registered, so callers must
    // accept null here.
    auto copia = buscar_copia(copias, tarefa.id);
    return copia ? *copia : nullptr;
}

void pausar_ou_retomar(Copias& copias, const TarefaFila& tarefa, bool pausar) {
    const auto copia = job_de(copias, tarefa);
    if (!copia) return;
    if (pausar) {
        copia->controle->pausar();
    } else {
        copia->controle->retomar();
    }
}

void aplicar_pausa(Copias& copias, TarefaFila& tarefa, bool pausar) {
    if (tarefa.estado == EstadoTarefa::naFila) {
        // Only the flag changes; a released task starts in the pass the command runs afterwards.
        tarefa.pausada = pausar;
    } else {
        // A task that has ended has no job to reach, so it passes through here unchanged.
        pausar_ou_retomar(copias, tarefa, pausar);
    }
}

// One source gives its path; three give "3 itens".
std::string texto_origem(const PedidoCopia& pedido) {
    if (pedido.origens.size() == 1) return pedido.origens.front();
    return std::to_string(pedido.origens.size()) + " itens";
}

}  // namespace

// The caller holds the queue's lock, as the task's fields are read throughout.
vjson::Documento linha_fila(const TarefaFila& tarefa, Copias& copias) {
    const auto copia = job_de(copias, tarefa);
    std::string_view estado = nome_estado(tarefa.estado);
    // "pausada" is a word for the page only, not an EstadoTarefa: it comes from the flag of a
    // waiting task or from the control of a running job.
    if (tarefa.estado == EstadoTarefa::naFila && tarefa.pausada) estado = "pausada";
    if (copia && copia->controle->pausado()) estado = "pausada";
    // The task stores no copied bytes. They come from the live job, or equal the total once
    // concluida; a cancelled or failed task without a job shows 0, while its file count comes from
    // the task.
    std::uint64_t bytes = 0;
    std::uint64_t arquivos = tarefa.arquivosCopiados;
    if (copia) {
        bytes = copia->progresso->bytes_copiados.load();
        arquivos = copia->progresso->arquivos_copiados.load();
    } else if (tarefa.estado == EstadoTarefa::concluida) {
        bytes = tarefa.bytesTotal;
    }

    vjson::Documento linha = vjson::Documento::object();
    linha["id"] = tarefa.id;
    linha["nome"] = tarefa.nome;
    linha["origem"] = texto_origem(tarefa.pedido);
    linha["destino"] = tarefa.pedido.destino;
    linha["estado"] = estado;
    linha["bytesTotal"] = tarefa.bytesTotal;
    linha["arquivosTotal"] = tarefa.arquivosTotal;
    linha["bytesCopiados"] = bytes;
    linha["arquivosCopiados"] = arquivos;
    linha["erros"] = tarefa.erros;
    linha["conflitos"] = tarefa.conflitos;
    linha["mensagem"] = tarefa.mensagem ? vjson::Documento(*tarefa.mensagem) : nullptr;
    return linha;
}

Resposta adicionar_a_fila(const App& app, Copias& copias, Fila& fila,
                          const vjson::Valor& argumentos) {
    constexpr const char* COMANDO = "adicionar_a_fila";
    TarefaFila tarefa;
    if (auto recusa = ler_pedido_argumento(argumentos, COMANDO, tarefa.pedido)) return *recusa;
    if (auto recusa = ler_chave(argumentos, COMANDO, "nome", tarefa.nome)) return *recusa;
    if (auto recusa = ler_chave(argumentos, COMANDO, "bytesTotal", tarefa.bytesTotal)) {
        return *recusa;
    }
    if (auto recusa = ler_chave(argumentos, COMANDO, "arquivosTotal", tarefa.arquivosTotal)) {
        return *recusa;
    }
    // Checked before an id is taken or the queue is touched.
    if (auto erro = recusa_dos_caminhos(tarefa.pedido)) return Recusa{*erro};
    tarefa.id = copias.novo_id();
    // Kept apart, since the task is moved into the queue before the id is returned.
    const auto id = tarefa.id;
    {
        std::lock_guard trava(fila.mutex);
        tarefa.raizes = raizes_do_pedido(tarefa.pedido);
        fila.tarefas.push_back(std::move(tarefa));
    }
    // The new task may already be copying when its id reaches the page.
    processar_fila(app);
    return vjson::Documento(id);
}

Resposta listar_fila(const App&, Copias& copias, Fila& fila, const vjson::Valor&) {
    auto linhas = vjson::Documento::array();
    // Held for the whole list, so the rows show one state of the queue.
    std::lock_guard trava(fila.mutex);
    for (const auto& tarefa : fila.tarefas)
        linhas.push_back(linha_fila(tarefa, copias));
    return linhas;
}

Resposta reordenar_fila(const App& app, Fila& fila, const vjson::Valor& argumentos) {
    std::vector<std::uint64_t> ids;
    if (auto recusa = ler_chave(argumentos, "reordenar_fila", "ids", ids)) return *recusa;
    {
        std::lock_guard trava(fila.mutex);
        // An id not listed gets ids.size(), behind all the listed ones. With tasks 1, 2, 3, 4 and
        // ids [3, 1] the positions are 1, 2, 0, 2, which gives 3, 1, 2, 4. An id without a task
        // has no effect, and a repeated one counts at its first place.
        const auto posicao = [&ids](const TarefaFila& tarefa) {
            return static_cast<std::size_t>(std::find(ids.begin(), ids.end(), tarefa.id) -
                                            ids.begin());
        };
        // Stable, because the tasks not listed all compare equal and must keep their order.
        std::stable_sort(fila.tarefas.begin(), fila.tarefas.end(),
                         [&posicao](const TarefaFila& a, const TarefaFila& b) {
                             return posicao(a) < posicao(b);
                         });
    }
    // The order decides which waiting task gets a contested drive, and the pass also saves it.
    processar_fila(app);
    return nulo();
}

Resposta pausar_tarefa(const App& app, Copias& copias, Fila& fila, const vjson::Valor& argumentos) {
    constexpr const char* COMANDO = "pausar_tarefa";
    std::uint64_t id = 0;
    bool pausar = false;
    if (auto recusa = ler_chave(argumentos, COMANDO, "id", id)) return *recusa;
    if (auto recusa = ler_chave(argumentos, COMANDO, "pausar", pausar)) return *recusa;
    {
        std::lock_guard trava(fila.mutex);
        const auto it = std::find_if(fila.tarefas.begin(), fila.tarefas.end(),
                                     [id](const TarefaFila& t) { return t.id == id; });
        // An id no longer in the queue is not an error; the pass and the save still run.
        if (it != fila.tarefas.end()) aplicar_pausa(copias, *it, pausar);
    }
    processar_fila(app);
    return nulo();
}

Resposta pausar_tudo(const App& app, Copias& copias, Fila& fila, const vjson::Valor& argumentos) {
    bool pausar = false;
    if (auto recusa = ler_chave(argumentos, "pausar_tudo", "pausar", pausar)) return *recusa;
    {
        std::lock_guard trava(fila.mutex);
        // One lock for the whole round, so no pass can choose a task between two changes.
        for (auto& tarefa : fila.tarefas)
            aplicar_pausa(copias, tarefa, pausar);
    }
    processar_fila(app);
    return nulo();
}

Resposta remover_da_fila(const App& app, Copias& copias, Fila& fila,
                         const vjson::Valor& argumentos) {
    std::uint64_t id = 0;
    if (auto recusa = ler_chave(argumentos, "remover_da_fila", "id", id)) return *recusa;
    {
        std::lock_guard trava(fila.mutex);
        const auto it = std::find_if(fila.tarefas.begin(), fila.tarefas.end(),
                                     [id](const TarefaFila& t) { return t.id == id; });
        // The cancel has to come before the erase, which ends the task that job_de reads.
        if (it != fila.tarefas.end()) {
            // Woken from a pause, the job sees the cancel and ends on its own
            // thread, finding no task left to mark.
            if (const auto copia = job_de(copias, *it)) copia->controle->cancelar();
            fila.tarefas.erase(it);
        }
    }
    // A save is enough: a waiting task held no drive, and a cancelled job keeps its drives until
    // it ends.
    salvar_fila(app);
    return nulo();
}

Resposta limpar_concluidas(const App& app, Fila& fila, const vjson::Valor&) {
    {
        std::lock_guard trava(fila.mutex);
        // Paused tasks stay too, as their state is still naFila or copiando.
        std::erase_if(fila.tarefas, [](const TarefaFila& t) {
            return t.estado != EstadoTarefa::naFila && t.estado != EstadoTarefa::copiando;
        });
    }
    salvar_fila(app);
    return nulo();
}

// The types given to com_estados name the states each handler takes, in the order of its
// parameters.
std::vector<Comando> comandos_fila() {
    return {
        {"adicionar_a_fila", Execucao::sincrona, com_estados<Copias, Fila>(adicionar_a_fila)},
        {"listar_fila", Execucao::sincrona, com_estados<Copias, Fila>(listar_fila)},
        {"reordenar_fila", Execucao::sincrona, com_estados<Fila>(reordenar_fila)},
        {"pausar_tarefa", Execucao::sincrona, com_estados<Copias, Fila>(pausar_tarefa)},
        {"pausar_tudo", Execucao::sincrona, com_estados<Copias, Fila>(pausar_tudo)},
        {"remover_da_fila", Execucao::sincrona, com_estados<Copias, Fila>(remover_da_fila)},
        {"limpar_concluidas", Execucao::sincrona, com_estados<Fila>(limpar_concluidas)},
    };
}

}  // namespace velkora
