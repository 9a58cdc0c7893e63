#include "app/thread.h"

#include <system_error>

#include "motor/win/erros.h"
#include "motor/win/injecao.h"

namespace velkora {

motor::Resposta<std::thread, std::string> criar_thread(std::string nome,
                                                       std::function<void()> corpo) {
    try {
#ifdef VELKORA_INJECAO
        // An injected failure is thrown as the runtime throws its own.
        if (auto erro = motor::injecao::consultar("criar_thread", nome))
            throw std::system_error(*erro, std::generic_category());
#endif
        return std::thread([nome = std::move(nome), corpo = std::move(corpo)] {
            if (!nome.empty()) motor::nomear_thread(nome);
            corpo();
        });
    } catch (const std::system_error& e) {
        // The C++ runtime's threads fail with an errno, on Windows as well.
        const std::error_code codigo = e.code();
        return codigo.category() == std::generic_category()
                   ? motor::mensagem_sistema(motor::erro_do_runtime(codigo.value()))
                   : motor::mensagem_sistema(codigo.value());
    }
}

}  // namespace velkora
