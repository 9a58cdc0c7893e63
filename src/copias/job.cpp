#include "copias/job.h"

#include <system_error>

#include "app/thread.h"
#include "copias/aviso_fila.h"
#include "copias/diario.h"
#include "copias/monitor.h"
#include "copias/opcoes.h"
#include "copias/relatorio.h"
#include "json/escrita.h"
#include "motor/executar.h"
#include "motor/win/erros.h"
#include "tempo.h"

namespace velkora {

namespace {

// Joins every extra run, the last added first, adding what each returned. The
// lock is never held while waiting, so a run added meanwhile is joined too;
// the list is closed when it is found empty.
void juntar_extras(Copia& copia, motor::Resultado& resultado) {
    while (auto extra = copia.tomar_extra()) {
        if (extra->thread.joinable()) extra->thread.join();
        try {
            somar_resultado(resultado, extra->resultado.get());
        } catch (...) {
            // A run that ended abnormally adds nothing; the job reports the rest.
        }
    }
}

motor::Resultado falha_da_execucao(const motor::PedidoMotor& pedido_motor, const Copia& copia,
                                   std::string mensagem) {
    motor::Resultado resultado;
    resultado.erros.push_back({pedido_motor.destino, std::move(mensagem), std::nullopt});
    resultado.cancelada = copia.controle->cancelado.load();
    return resultado;
}

// The engine's run. A run that fails as a whole (one of its threads could not
// start) still ends the job, with the failure as an entry of its report.
motor::Resultado executar_motor(const motor::PedidoMotor& pedido_motor, const Copia& copia) {
    try {
        return motor::executar_pedido(pedido_motor, copia.progresso, copia.controle);
    } catch (const std::system_error& e) {
        return falha_da_execucao(pedido_motor, copia, motor::mensagem_sistema(e.code().value()));
    } catch (const std::exception& e) {
        return falha_da_execucao(pedido_motor, copia, e.what());
    }
}

}  // namespace

std::optional<std::string> iniciar_job(const App& app, std::uint64_t id, const PedidoCopia& pedido,
                                       bool persistir) {
    if (auto erro = recusa_dos_caminhos(pedido)) return erro;
    const auto copias = app->estado<Copias>();
    if (!copias) return "estado não registrado";
    motor::PedidoMotor pedido_motor{opcoes_do_pedido(pedido), pedido.origens, pedido.destino};
    auto copia = std::make_shared<Copia>();
    copia->opcoes = pedido_motor.opcoes;
    copia->inicio = pedido_motor.opcoes.retomarDesde.value_or(filetime_agora());
    copia->raizes = raizes_do_pedido(pedido);
    {
        std::lock_guard trava(copias->mutex);
        copias->mapa[id] = copia;
    }
    auto erro = soltar_thread(
        "copia-" + std::to_string(id),
        [app, id, pedido, pedido_motor, copia, persistir, intervalo = copias->intervalo_progresso] {
            executar_job(app, id, pedido, pedido_motor, copia, persistir, intervalo);
        });
    if (erro) {
        // Never stored, its result would keep the job "running" for good.
        std::lock_guard trava(copias->mutex);
        const auto it = copias->mapa.find(id);
        if (it != copias->mapa.end() && it->second == copia) copias->mapa.erase(it);
    }
    return erro;
}

void executar_job(const App& app, std::uint64_t id, const PedidoCopia& pedido,
                  const motor::PedidoMotor& pedido_motor, const std::shared_ptr<Copia>& copia,
                  bool persistir, std::chrono::milliseconds intervalo_progresso) {
    const auto inicio = std::chrono::steady_clock::now();
    auto terminado = std::make_shared<FimDaExecucao>();
    // Without a monitor the job still runs and reports its end, only without
    // progress events.
    auto monitor = criar_thread({}, [app, inicio, copia, terminado, id, intervalo_progresso] {
        try {
            monitor_progresso(app, inicio, copia, *terminado, id, intervalo_progresso);
        } catch (...) {
            // A monitor that fails only costs the job its progress events.
        }
    });

    std::optional<std::string> diario;
    if (persistir) diario = gravar_diario(pedido);

    motor::Resultado resultado = executar_motor(pedido_motor, *copia);

    const bool encerrando = app->bandeiras().encerrando.load();
    if (!encerrando && diario) apagar_diario(*diario);

    juntar_extras(*copia, resultado);
    {
        std::lock_guard trava(copia->progresso->mutex_conflitos);
        resultado.conflitos = copia->progresso->conflitos_pendentes;
    }
    resultado.duracao = std::chrono::steady_clock::now() - inicio;

    terminado->sinalizar();
    if (monitor) monitor->join();

    if (encerrando) {
        // Quitting: the journal stays for the next start, and nothing is reported.
        guardar_resultado(*copia, std::move(resultado));
        return;
    }
    const auto relatorio = montar_relatorio(id, resultado);
    const auto fila = app->estado<AvisoFila>();
    if (fila) fila->marcar_tarefa(id, resultado);
    guardar_resultado(*copia, std::move(resultado));
    app->emitir("copia-concluida", vjson::escrever(relatorio, vjson::Forma::compacta));
    if (fila) fila->processar(app);
}

}  // namespace velkora
