/*
 * Starts queued copies as the drives they need come free, and keeps the unfinished ones on disk. A
 * pass chooses tasks under the queue's lock, lets it go, starts their jobs and then saves. A job's
 * end comes back through AvisoFila, which marks the task by id and gives a way into the next pass.
 * mutex_passe and mutex_gravacao are each taken before mutex, not after it.
 */
#include "fila/agendador.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "arquivo_texto.h"
#include "copias/aviso_fila.h"
#include "copias/job.h"
#include "copias/opcoes.h"
#include "escrita_atomica.h"
#include "fila/arquivo_fila.h"
#include "fila/fila.h"
#include "guardar_a_parte.h"
#include "limpeza_temporarios.h"
#include "motor/win/caminhos.h"
#include "motor/win/win.h"
#include "pasta_dados.h"
#include "tempo.h"

namespace velkora {

namespace {

bool alguma_em(const std::vector<std::string>& raizes, const std::set<std::string>& ocupadas) {
    return std::any_of(raizes.begin(), raizes.end(),
                       [&ocupadas](const std::string& r) { return ocupadas.contains(r); });
}

struct Partida {
    std::uint64_t id;
    PedidoCopia pedido;
};

// Under the queue's lock: marks the tasks this pass starts and gives them.
std::vector<Partida> escolher(Fila& fila, std::set<std::string> ocupadas) {
    std::vector<Partida> partidas;
    for (auto& tarefa : fila.tarefas) {
        if (tarefa.estado != EstadoTarefa::naFila || tarefa.pausada) continue;
        if (alguma_em(tarefa.raizes, ocupadas)) continue;
        // A chosen task's drives count as busy for those behind it. With nothing busy and tasks on
        // {C, D}, {D} and {E}, the first and third start; the second finds D taken and waits.
        ocupadas.insert(tarefa.raizes.begin(), tarefa.raizes.end());
        // Marked before its job exists, so that a later pass cannot choose it again.
        tarefa.estado = EstadoTarefa::copiando;
        // A restored task keeps the start it had in the earlier run, and the next save carries it
        // on.
        if (!tarefa.inicio) tarefa.inicio = filetime_agora();
        // Copied, because the lock is released before the jobs start and the list may change
        // meanwhile.
        partidas.push_back({tarefa.id, tarefa.pedido});
    }
    return partidas;
}

// Looks the task up again by id, since it may have been removed after being chosen; nothing is
// marked then.
void marcar_erro(Fila& fila, std::uint64_t id, std::string mensagem) {
    std::lock_guard trava(fila.mutex);
    for (auto& tarefa : fila.tarefas) {
        if (tarefa.id != id) continue;
        tarefa.estado = EstadoTarefa::erro;
        tarefa.mensagem = std::move(mensagem);
        return;
    }
}

std::vector<ItemSalvo> itens_salvos(Fila& fila) {
    std::lock_guard trava(fila.mutex);
    std::vector<ItemSalvo> itens;
    for (const auto& tarefa : fila.tarefas) {
        if (tarefa.estado != EstadoTarefa::naFila && tarefa.estado != EstadoTarefa::copiando) {
            continue;
        }
        ItemSalvo item{tarefa.nome, tarefa.pedido, tarefa.bytesTotal, tarefa.arquivosTotal};
        // A task already started is saved with its first start; one still untouched keeps whatever
        // its request carried.
        if (tarefa.inicio) item.pedido.retomarDesde = tarefa.inicio;
        itens.push_back(std::move(item));
    }
    return itens;
}

// The saved items; none when the file cannot be read or is not a queue.
std::optional<std::vector<ItemSalvo>> ler_fila(const std::string& caminho) {
    std::string texto;
    if (ler_arquivo_utf8(caminho, texto)) return std::nullopt;
    auto itens = ler_itens(texto);
    if (!itens) return std::nullopt;
    return std::move(*itens);
}

// The job's end, as the job thread tells the queue.
class AvisoDaFila final : public AvisoFila {
  public:
    explicit AvisoDaFila(std::shared_ptr<Fila> fila) : fila_(std::move(fila)) {}

    void marcar_tarefa(std::uint64_t id, const motor::Resultado& resultado) override {
        std::lock_guard trava(fila_->mutex);
        for (auto& tarefa : fila_->tarefas) {
            if (tarefa.id != id) continue;
            // Errors in the result do not make the task an erro: unless cancelled it is concluida,
            // with their count. A job that could not start gives erro.
            tarefa.estado = resultado.cancelada ? EstadoTarefa::cancelada : EstadoTarefa::concluida;
            tarefa.arquivosCopiados = resultado.arquivos_copiados;
            tarefa.erros = resultado.erros.size();
            tarefa.conflitos = resultado.conflitos.size();
            return;
        }
    }

    void processar(const App& app) override { processar_fila(app); }

  private:
    std::shared_ptr<Fila> fila_;
};

}  // namespace

void registrar_fila(Aplicacao& app, std::shared_ptr<Fila> fila) {
    app.registrar<AvisoFila>(std::make_shared<AvisoDaFila>(fila));
    // Last, since the move empties the pointer that the notice copied above.
    app.registrar(std::move(fila));
}

std::set<std::string> unidades_ocupadas(Copias& copias) {
    std::set<std::string> ocupadas;
    for (const auto& copia : copias_em_execucao(copias))
        ocupadas.insert(copia->raizes.begin(), copia->raizes.end());
    return ocupadas;
}

void processar_fila(const App& app) {
    const auto fila = app->estado<Fila>();
    const auto copias = app->estado<Copias>();
    if (!fila || !copias) return;
    {
        std::lock_guard passe(fila->mutex_passe);
        // Asked with the pass lock held, so a pass that waited its turn still sees the quit. The
        // return skips the save as well.
        if (app->bandeiras().encerrando.load()) return;
        auto ocupadas = unidades_ocupadas(*copias);
        std::vector<Partida> partidas;
        {
            std::lock_guard trava(fila->mutex);
            partidas = escolher(*fila, std::move(ocupadas));
        }
        // Without the queue's lock, so commands can go on and marcar_erro can take it. The pass
        // lock is still held and is not recursive: nothing run here on this thread may call
        // processar_fila.
        for (const auto& partida : partidas) {
            if (auto erro = iniciar_job(app, partida.id, partida.pedido, false)) {
                marcar_erro(*fila, partida.id, std::move(*erro));
            }
        }
    }
    // Runs even when no task started: several commands leave the saving of their own changes to
    // it.
    salvar_fila(app);
}

void salvar_fila(const App& app) {
    if (const auto fila = app->estado<Fila>()) {
        std::lock_guard gravacao(fila->mutex_gravacao);
        const auto itens = itens_salvos(*fila);
        if (const auto caminho = caminho_fila())
            (void)escrever_atomico(*caminho, escrever_itens(itens));
    }
    app->emitir("fila-mudou", "null");
}

std::optional<std::string> caminho_fila() {
    const auto pasta = pasta_dados();
    if (!pasta.caminho) return std::nullopt;
    return motor::juntar(*pasta.caminho, "fila.json");
}

void restaurar_fila(const App& app) {
    const auto fila = app->estado<Fila>();
    const auto copias = app->estado<Copias>();
    if (!fila || !copias) return;
    const auto caminho = caminho_fila();
    if (!caminho) return;
    const auto presente = motor::ler_informacao(*caminho, motor::Links::nao_seguir);
    // Only a file known to be absent ends here; after another failure the read below decides.
    if (!presente && presente.erro().nao_encontrado()) return;
    const auto itens = ler_fila(*caminho);
    if (!itens) {
        (void)guardar_a_parte(*caminho);
        return;
    }
    std::lock_guard trava(fila->mutex);
    for (const auto& item : *itens) {
        if (item.pedido.retomarDesde) iniciar_limpeza(item.pedido);
        TarefaFila tarefa;
        tarefa.pedido = item.pedido;
        tarefa.inicio = item.pedido.retomarDesde;
        tarefa.nome = item.nome;
        tarefa.raizes = raizes_do_pedido(item.pedido);
        tarefa.id = copias->novo_id();
        tarefa.bytesTotal = item.bytesTotal;
        tarefa.arquivosTotal = item.arquivosTotal;
        tarefa.pausada = true;
        fila->tarefas.push_back(std::move(tarefa));
    }
}

}  // namespace velkora
