#include "lib/janela.h"

namespace velkora {

void mostrar_janela_inicial(JanelaPrincipal& principal) {
    if (principal.exibicao_inicial_feita.exchange(true)) return;
    const auto janela = principal.janela;
    if (!janela) return;
    janela->centralizar();
    // Hidden with nothing on screen to bring it back, the program would only
    // seem not to have started.
    if (principal.iniciar_na_bandeja.load() && principal.bandeja_alcancavel &&
        principal.bandeja_alcancavel())
        return;
    janela->mostrar();
    janela->focar();
}

void reabrir_janela(Aplicacao& app, Janela& janela) {
    // Visibility must be read before mostrar changes it. Only a hidden window is centred again and
    // announced.
    if (janela.visivel() == false) {
        janela.centralizar();
        app.emitir("janela-reaberta", "null");
    }
    janela.mostrar();
    janela.desminimizar();
    janela.focar();
}

void abrir_janela(Aplicacao& app, JanelaPrincipal& principal) {
    const auto janela = principal.janela;
    if (!janela) return;
    reabrir_janela(app, *janela);
    app.emitir("expandir-mini", "null");
}

void alternar_janela(Aplicacao& app, JanelaPrincipal& principal) {
    const auto janela = principal.janela;
    if (!janela) return;
    // A window that is visible but lacks focus is brought forward, not hidden.
    const bool na_frente =
        janela->visivel() == true && janela->minimizada() != true && janela->focada() == true;
    if (na_frente) {
        janela->esconder();
    } else {
        abrir_janela(app, principal);
    }
}

Fechamento decidir_fechamento(const EstadoIntegracao& estado, bool bandeja_alcancavel,
                              std::uint64_t copias_rodando) {
    // Leaving comes first, or the tray setting would turn the close of an exiting program into a
    // hide.
    if (estado.saindo.load()) return Fechamento::fechar;
    if (estado.bandeja.load() && bandeja_alcancavel) return Fechamento::esconder;
    if (copias_rodando > 0) return Fechamento::pedir_sair;
    return Fechamento::fechar;
}

void tratar_menu_bandeja(Aplicacao& app, JanelaPrincipal& principal, EstadoIntegracao& estado,
                         std::string_view id, std::uint64_t copias_rodando) {
    if (id == "sair") {
        if (copias_rodando > 0) {
            abrir_janela(app, principal);
            app.emitir("pedir-sair", "null");
            return;
        }
        // Set before the exit is requested, so that decidir_fechamento lets the window close.
        estado.saindo.exchange(true);
        app.pedir_saida(0);
    } else if (id == "pausar") {
        app.emitir("atalho", "\"pausar\"");
    } else if (id == "abrir") {
        abrir_janela(app, principal);
    }
}

std::optional<Ponto> posicao_centralizada(const Area& trabalho, int cliente_largura,
                                          int cliente_altura) {
    // A 1280-wide client in a 1920-wide area at x 0 leaves 640 and starts at 320. A client larger
    // on either axis gets no position.
    const int dx = trabalho.largura - cliente_largura;
    const int dy = trabalho.altura - cliente_altura;
    if (dx < 0 || dy < 0) return std::nullopt;
    return Ponto{trabalho.x + dx / 2, trabalho.y + dy / 2};
}

}  // namespace velkora
