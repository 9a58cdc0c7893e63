#include "shell/aplicacao_shell.h"

#include "integracao/estado.h"
#include "shell/laco.h"

namespace velkora {

void AplicacaoShell::emitir(std::string_view evento, std::string carga) {
    no_laco([this, evento = std::string(evento), carga = std::move(carga)] {
        if (destino_) destino_(evento, carga);
    });
}

void AplicacaoShell::pedir_saida(int codigo) {
    // Leaving: from now on the window's close request goes through.
    if (auto integracao = estado<EstadoIntegracao>()) integracao->saindo.exchange(true);
    codigo_.store(codigo);
    no_laco([this] { g_main_loop_quit(laco_); });
}

}  // namespace velkora
