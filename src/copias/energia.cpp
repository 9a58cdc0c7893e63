#include "copias/energia.h"

namespace velkora {

Resposta acao_energia(const App&, LancadorEnergia& lancador, const vjson::Valor& argumentos) {
    std::string texto;
    if (auto recusa = ler_chave(argumentos, "acao_energia", "acao", texto)) return *recusa;
    AcaoEnergia acao;
    if (texto == "suspender") {
        acao = AcaoEnergia::suspender;
    } else if (texto == "desligar") {
        acao = AcaoEnergia::desligar;
    } else {
        return Recusa{ACAO_DESCONHECIDA};
    }
    if (auto erro = lancador.lancar(acao)) return Recusa{*erro};
    return nulo();
}

std::vector<Comando> comandos_energia() {
    return {{"acao_energia", Execucao::sincrona, com_estados<LancadorEnergia>(acao_energia)}};
}

}  // namespace velkora
