/*
 * Applies a later start's hand-over in a fixed order: the window, then the project, then the
 * sources. Project and sources are read independently from the same arguments, so one message may
 * carry both.
 */
#include "lib/segunda_instancia.h"

#include <utility>

#include "json/escrita.h"
#include "motor/win/caminhos.h"

namespace velkora {

void resolver_relativos(LoteOrigens& lote, std::string_view pasta) {
    if (pasta.empty()) return;
    std::string base(pasta);
    // In "/home/a", "x.txt" becomes "/home/a/x.txt"; a base of "/" gets no second slash.
    if (base.back() != '/') base.push_back('/');
    for (auto& caminho : lote.caminhos) {
        if (caminho.empty()) continue;
        if (caminho.front() != '/') caminho = base + caminho;
        // "..", or "." in a folder's name, shows the page the folder it is.
        if (auto nomeada = motor::sem_ponto_final(caminho)) caminho = std::move(*nomeada);
    }
}

void tratar_segunda_instancia(Aplicacao& app, JanelaPrincipal& principal, OrigensPendentes& origens,
                              projetos::ProjetoPendente& projeto,
                              const MensagemInstancia& mensagem) {
    if (principal.exibicao_inicial_feita.load()) {
        if (const auto janela = principal.janela) reabrir_janela(app, *janela);
    }
    if (auto id = projetos::ler_projeto_linha_comando(mensagem.argumentos)) {
        // Written before the move below takes the id's value; the text is sent only when the
        // pending store declines it.
        const std::string carga = vjson::escrever(vjson::Documento(*id), vjson::Forma::compacta);
        if (!projeto.guardar_se_nao_tomado(std::move(*id))) app.emitir("executar-projeto", carga);
    }
    if (auto lote = ler_origens_linha_comando(mensagem.argumentos)) {
        resolver_relativos(*lote, mensagem.pasta);
        // The batch is written out with its paths already resolved, again before it is moved from.
        std::string carga;
        escrever_lote_origens(carga, *lote);
        if (!origens.guardar_se_nao_tomadas(std::move(*lote))) {
            app.emitir("adicionar-origens", std::move(carga));
        }
    }
}

}  // namespace velkora
