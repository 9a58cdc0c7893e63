#include "lib/saida.h"

#include "fila/fila.h"
#include "integracao/estado.h"

namespace velkora {

void encerrar_copias(Copias& copias, const PrazosSaida& prazos) {
    cancelar_todas(copias);
    (void)aguardar_todas(copias, std::chrono::steady_clock::now() + prazos.prazo);
}

Resposta sair(const App& app, Copias& copias, const PrazosSaida& prazos) {
    app->bandeiras().encerrando.exchange(true);
    // At once, not after the wait: meanwhile the window's close request must go
    // through, neither hiding the window nor asking the page again.
    if (const auto integracao = app->estado<EstadoIntegracao>()) integracao->saindo.exchange(true);
    // Awaited below, so `copias` outlives the task.
    auto tarefa = app->pool().executar([app, &copias, prazos] {
        // A scheduling pass under way finishes its starts before the cancels,
        // so no job it starts escapes them; later passes start nothing.
        if (const auto fila = app->estado<Fila>()) std::lock_guard passe(fila->mutex_passe);
        encerrar_copias(copias, prazos);
    });
    try {
        tarefa.get();
    } catch (...) {
        // A wait that failed is dropped: quitting goes on.
    }
    app->pedir_saida(0);
    return nulo();
}

Resposta sair_app(const App& app, Copias& copias, const vjson::Valor&) {
    return sair(app, copias, PrazosSaida{});
}

std::vector<Comando> comandos_saida() {
    return {{"sair_app", Execucao::assincrona, com_estados<Copias>(sair_app)}};
}

}  // namespace velkora
