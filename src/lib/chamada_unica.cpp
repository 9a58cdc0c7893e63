/*
 * Puts one flag in front of the responder and hands the same wrapped closure to the command and to
 * the catch block.
 */
#include "lib/chamada_unica.h"

#include <atomic>
#include <memory>

namespace velkora {

void atender_uma_vez(const App& app, const Despachante& despachante, Servicos& servicos,
                     const Chamador& chamador, std::string_view nome, vjson::Valor argumentos,
                     std::function<void(std::string)> responder) {
    // Held by shared_ptr because every copy of the closure must test one flag, including copies an
    // asynchronous command keeps after this function returns.
    auto respondida = std::make_shared<std::atomic<bool>>(false);
    const std::function<void(std::string)> uma_vez =
        [respondida, responder = std::move(responder)](std::string texto) {
            if (!respondida->exchange(true)) responder(std::move(texto));
        };
    try {
        atender_chamada(app, despachante, servicos, chamador, nome, std::move(argumentos), uma_vez);
    } catch (...) {
        uma_vez(escrever_resposta(Recusa{texto_falha_tarefa(std::current_exception())}));
    }
}

}  // namespace velkora
