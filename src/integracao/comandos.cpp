/*
 * Connects the page's commands to the integration code. One command reads every switch before
 * anything is applied, so a malformed argument changes nothing; the other reports the clipboard's
 * copied files.
 */
#include "integracao/comandos.h"

#include "integracao/aplicar.h"
#include "integracao/area_transferencia.h"

namespace velkora {

Resposta aplicar_integracao(const App&, EstadoIntegracao& estado, const vjson::Valor& argumentos) {
    constexpr std::string_view NOME = "aplicar_integracao";
    integracao::Integracao pedido;
    std::optional<std::string> idioma;
    if (auto r = ler_chave(argumentos, NOME, "menu", pedido.menu)) return *r;
    if (auto r = ler_chave(argumentos, NOME, "bandeja", pedido.bandeja)) return *r;
    if (auto r = ler_chave(argumentos, NOME, "iniciarWindows", pedido.iniciar_com_sessao))
        return *r;
    // A missing key leaves `idioma` empty, which `idioma_de` takes as Portuguese.
    if (argumentos.contains("idioma")) {
        if (auto r = ler_chave(argumentos, NOME, "idioma", idioma)) return *r;
    }
    pedido.idioma = integracao::idioma_de(idioma);
    if (auto erro = integracao::aplicar(estado, pedido)) return Recusa{std::move(*erro)};
    return nulo();
}

Resposta estado_explorer(const App& app, const vjson::Valor&) {
    auto area = vjson::Documento::array();
    if (auto transferencia = app->estado<integracao::AreaTransferencia>()) {
        area = integracao::arquivos_copiados(*transferencia);
    }
    vjson::Documento resposta = vjson::Documento::object();
    resposta["selecao"] = vjson::Documento::array();
    resposta["pasta"] = nullptr;
    resposta["area"] = std::move(area);
    return resposta;
}

// `estado_explorer` is asynchronous because it may wait up to ESPERA_AREA for answers read on the
// shell's event loop, which must stay free to give them. `aplicar_integracao` is synchronous
// because it touches the tray.
std::vector<Comando> comandos_integracao() {
    return {
        {"aplicar_integracao", Execucao::sincrona,
         com_estados<EstadoIntegracao>(aplicar_integracao)},
        {"estado_explorer", Execucao::assincrona, estado_explorer},
    };
}

}  // namespace velkora
