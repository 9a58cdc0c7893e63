/*
 * Turns the page's word into a power action and hands it to the registered launcher, which may use
 * the helper here to start a program without waiting for its end. Only a failure to start reaches
 * the page as an error.
 */
#include "copias/energia.h"

#include "app/thread.h"
#include "motor/win/erros.h"
#include "motor/win/sistema.h"

namespace velkora {

std::optional<std::string> iniciar_sem_esperar(const std::vector<std::string>& argumentos) {
    const auto filho = motor::iniciar_programa(argumentos);
    if (!filho) return motor::mensagem_sistema(filho.erro());
    // Unreaped when no thread starts, the child's handle stays until the program ends.
    (void)soltar_thread({}, [processo = *filho] { (void)motor::aguardar_programa(processo); });
    // Says only that the program started: its exit status is dropped by the waiting thread.
    return std::nullopt;
}

Resposta acao_energia(const App&, LancadorEnergia& lancador, const vjson::Valor& argumentos) {
    std::string texto;
    if (auto recusa = ler_chave(argumentos, "acao_energia", "acao", texto)) return *recusa;
    AcaoEnergia acao;
    if (texto == "suspender") {
        acao = AcaoEnergia::suspender;
    } else if (texto == "desligar") {
        acao = AcaoEnergia::desligar;
    } else {
        // Refused before the launcher is reached, so an unknown word starts nothing.
        return Recusa{ACAO_DESCONHECIDA};
    }
    if (auto erro = lancador.lancar(acao)) return Recusa{*erro};
    return nulo();
}

std::vector<Comando> comandos_energia() {
    return {{"acao_energia", Execucao::sincrona, com_estados<LancadorEnergia>(acao_energia)}};
}

}  // namespace velkora
