// The pool for blocking work: copies of conflicts and retries, counting sources,
// the wait of quitting. Its tasks may block for minutes, so a task never waits
// for a free thread: when none is idle the pool starts one more. Threads that
// stay idle for `ocioso_maximo` end.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "motor/win/win.h"

namespace velkora {

class PoolBloqueante {
  public:
    static constexpr const char* NOME_THREAD = "bloqueante";

    explicit PoolBloqueante(std::chrono::milliseconds ocioso_maximo = std::chrono::seconds(10));
    PoolBloqueante(const PoolBloqueante&) = delete;
    PoolBloqueante& operator=(const PoolBloqueante&) = delete;
    // Runs every task already submitted, then ends the threads.
    ~PoolBloqueante();

    // The task's value, or what it threw, arrives through the future; so does
    // the failure to start a thread for it. Must not be destroyed from one of
    // its own tasks.
    template <class F>
    std::future<std::invoke_result_t<F>> executar(F tarefa) {
        using T = std::invoke_result_t<F>;
        auto promessa = std::make_shared<std::promise<T>>();
        auto futuro = promessa->get_future();
        enfileirar({[promessa, tarefa = std::move(tarefa)]() mutable {
                        try {
                            if constexpr (std::is_void_v<T>) {
                                tarefa();
                                promessa->set_value();
                            } else {
                                promessa->set_value(tarefa());
                            }
                        } catch (...) {
                            promessa->set_exception(std::current_exception());
                        }
                    },
                    [promessa](std::exception_ptr falha) { promessa->set_exception(falha); }});
        return futuro;
    }

    // Threads alive now, idle or busy.
    std::size_t threads() const;

  private:
    struct Tarefa {
        std::function<void()> executar;
        std::function<void(std::exception_ptr)> falhar;
    };

    void enfileirar(Tarefa tarefa);
    void trabalhar(std::list<std::thread>::iterator eu);

    const std::chrono::milliseconds ocioso_maximo_;
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::condition_variable cv_fim_;
    std::deque<Tarefa> tarefas_;
    std::list<std::thread> vivas_;
    std::vector<std::thread> terminadas_;
    // Threads not running a task; a queued task never outnumbers them.
    std::size_t ociosas_ = 0;
    bool parar_ = false;
};

// The text a command replies when its blocking task stopped abnormally.
std::string texto_falha_tarefa(std::exception_ptr falha);

// Waits for a task of the pool: its value, or the text of its failure.
template <class T>
motor::Resposta<T, std::string> aguardar_tarefa(std::future<T> futuro) {
    try {
        return futuro.get();
    } catch (...) {
        return texto_falha_tarefa(std::current_exception());
    }
}

}  // namespace velkora
