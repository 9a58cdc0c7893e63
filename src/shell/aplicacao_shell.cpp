#include "shell/aplicacao_shell.h"

#include "shell/laco.h"

namespace velkora {

void AplicacaoShell::emitir(std::string_view evento, std::string carga) {
    no_laco([this, evento = std::string(evento), carga = std::move(carga)] {
        if (destino_) destino_(evento, carga);
    });
}

void AplicacaoShell::pedir_saida(int codigo) {
    codigo_.store(codigo);
    no_laco([this] { g_main_loop_quit(laco_); });
}

}  // namespace velkora
