/*
 * Starts threads and turns a failure to start into the system's message. `soltar_thread` builds on
 * `criar_thread`, wrapping the body so that it waits on a shared future until the starter has
 * detached the handle. In test builds, hooks run on both sides of that handover.
 */
#include "app/thread.h"

#include <future>
#include <mutex>
#include <system_error>

#include "motor/win/erros.h"
#include "motor/win/injecao.h"

namespace velkora {

#ifdef VELKORA_INJECAO
namespace {

struct Ganchos {
    std::mutex mutex;
    std::function<void()> antes_de_soltar;
    std::function<void()> aguardando;
};

Ganchos& ganchos() {
    static Ganchos g;
    return g;
}

void chamar(std::function<void()> Ganchos::*gancho) {
    std::function<void()> f;
    {
        // The hook is copied under the lock and called after its release, so one that blocks does
        // not hold up the other thread's hook or `ganchos_soltura`.
        std::lock_guard trava(ganchos().mutex);
        f = ganchos().*gancho;
    }
    if (f) f();
}

}  // namespace

void ganchos_soltura(std::function<void()> antes_de_soltar, std::function<void()> aguardando) {
    std::lock_guard trava(ganchos().mutex);
    ganchos().antes_de_soltar = std::move(antes_de_soltar);
    ganchos().aguardando = std::move(aguardando);
}
#endif

motor::Resposta<std::thread, std::string> criar_thread(std::string nome,
                                                       std::function<void()> corpo) {
    try {
#ifdef VELKORA_INJECAO
        if (auto erro = motor::injecao::consultar("criar_thread", nome))
            return motor::mensagem_sistema(motor::injecao::erro_de(*erro));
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

std::optional<std::string> soltar_thread(std::string nome, std::function<void()> corpo) {
    std::promise<void> solta;
    // Shared because `std::function` needs a copyable body; the copy in the thread also keeps the
    // state alive after `solta` goes out of scope.
    auto solta_futuro = solta.get_future().share();
    auto thread = criar_thread(std::move(nome), [solta_futuro, corpo = std::move(corpo)] {
#ifdef VELKORA_INJECAO
        chamar(&Ganchos::aguardando);
#endif
        solta_futuro.wait();
        corpo();
    });
    // No thread was started, so nobody is left waiting on the promise.
    if (!thread) return thread.erro();
#ifdef VELKORA_INJECAO
    chamar(&Ganchos::antes_de_soltar);
#endif
    thread->detach();
    solta.set_value();
    return std::nullopt;
}

}  // namespace velkora
