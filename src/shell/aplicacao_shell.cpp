/*
 * Hands events and exit requests to the event loop through no_laco, where destino_, the open-call
 * count and the exit flag are used without a lock. The loop is told to quit once an exit has been
 * asked for and the count is zero, or when the timer runs out.
 */
#include "shell/aplicacao_shell.h"

#include "integracao/estado.h"
#include "shell/laco.h"

namespace velkora {

void AplicacaoShell::emitir(std::string_view evento, std::string carga) {
    // evento is copied because the view's text may be gone by the time the loop runs this.
    no_laco([this, evento = std::string(evento), carga = std::move(carga)] {
        if (destino_) destino_(evento, carga);
    });
}

void AplicacaoShell::pedir_saida(int codigo) {
    // Leaving: from now on the window's close request goes through.
    if (auto integracao = estado<EstadoIntegracao>()) integracao->saindo.exchange(true);
    codigo_.store(codigo);
    no_laco([this] {
        saida_pedida_ = true;
        encerrar_se_respondido();
        g_timeout_add(
            static_cast<guint>(PRAZO_RESPOSTAS.count()),
            [](gpointer laco) {
                g_main_loop_quit(static_cast<GMainLoop*>(laco));
                return G_SOURCE_REMOVE;
            },
            laco_);
    });
}

void AplicacaoShell::chamada_aberta() {
    ++abertas_;
}

void AplicacaoShell::chamada_fechada() {
    --abertas_;
    encerrar_se_respondido();
}

void AplicacaoShell::encerrar_se_respondido() {
    if (saida_pedida_ && abertas_ == 0) g_main_loop_quit(laco_);
}

}  // namespace velkora
