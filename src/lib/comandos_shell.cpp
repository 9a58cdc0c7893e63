#include "lib/comandos_shell.h"

#include "integracao/origens.h"
#include "lib/janela.h"
#include "motor/win/erros.h"
#include "motor/win/win.h"

namespace velkora {

namespace {

Resposta janela_pronta(const App&, JanelaPrincipal& principal, const vjson::Valor&) {
    mostrar_janela_inicial(principal);
    return nulo();
}

Resposta comando_alternar_janela(const App& app, JanelaPrincipal& principal, const vjson::Valor&) {
    alternar_janela(*app, principal);
    return nulo();
}

// Takes the waiting batches, writes them as one JSON array text and parses that into the answer's
// value; with none waiting the text is "[]".
Resposta tomar_origens_pendentes(const App&, OrigensPendentes& pendentes, const vjson::Valor&) {
    std::string lista = "[";
    for (const auto& lote : pendentes.tomar()) {
        // Text longer than the opening bracket means a batch is already written, so a comma must
        // come first.
        if (lista.size() > 1) lista += ",";
        escrever_lote_origens(lista, lote);
    }
    lista += "]";
    return vjson::Documento::parse(lista);
}

// The folder and its missing parents. Something other than a folder already
// at the path itself is reported as being there.
motor::Resposta<void> criar_com_pais(const std::string& caminho) {
    auto uma = motor::criar_pasta(caminho);
    if (uma) return {};
    // Only a not-found error, as a missing parent gives, goes on to the recursive call; any other
    // is returned unchanged.
    if (!uma.erro().nao_encontrado()) return uma.erro();
    return motor::criar_pastas(caminho);
}

}  // namespace

Resposta criar_pasta(const App&, const vjson::Valor& argumentos) {
    std::string caminho;
    if (auto recusa = ler_chave(argumentos, "criar_pasta", "caminho", caminho)) return *recusa;
    const auto criada = criar_com_pais(caminho);
    if (criada) return nulo();
    return Recusa{motor::texto_erro_windows(criada.erro())};
}

std::vector<Comando> comandos_shell() {
    return {
        {"alternar_janela", Execucao::sincrona,
         com_estados<JanelaPrincipal>(comando_alternar_janela)},
        {"criar_pasta", Execucao::sincrona, criar_pasta},
        {"janela_pronta", Execucao::sincrona, com_estados<JanelaPrincipal>(janela_pronta)},
        {"tomar_origens_pendentes", Execucao::sincrona,
         com_estados<OrigensPendentes>(tomar_origens_pendentes)},
    };
}

}  // namespace velkora
