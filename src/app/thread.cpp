#include "app/thread.h"

#include <system_error>

#include "motor/win/erros.h"
#include "motor/win/injecao.h"

namespace velkora {

motor::Resposta<std::thread, std::string> criar_thread(std::string nome,
                                                       std::function<void()> corpo) {
#ifdef VELKORA_INJECAO
    if (auto erro = motor::injecao::consultar("criar_thread", nome)) {
        return motor::mensagem_sistema(motor::injecao::erro_de(*erro));
    }
#endif
    try {
        return std::thread([nome = std::move(nome), corpo = std::move(corpo)] {
            if (!nome.empty()) motor::nomear_thread(nome);
            corpo();
        });
    } catch (const std::system_error& e) {
        return motor::mensagem_sistema(e.code().value());
    }
}

}  // namespace velkora
