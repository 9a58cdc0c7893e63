/*
 * Hands queued tasks to worker threads, adding a worker when those not busy are already matched by
 * queued tasks. `enfileirar` and `trabalhar` share the queue, the counter and the thread lists
 * under one mutex, released while a task runs. A worker cannot join itself, so on ending it leaves
 * its handle in `terminadas_` for a later submission or the destructor to join.
 */
#include "app/pool_bloqueante.h"

#include <stdexcept>
#include <system_error>

#include "app/thread.h"
#include "motor/win/erros.h"

namespace velkora {

PoolBloqueante::PoolBloqueante(std::chrono::milliseconds ocioso_maximo)
    : ocioso_maximo_(ocioso_maximo) {}

PoolBloqueante::~PoolBloqueante() {
    std::unique_lock trava(mutex_);
    parar_ = true;
    cv_.notify_all();
    // A worker leaves its loop only on an empty queue, so `vivas_` cannot empty while tasks
    // remain; `parar_` merely cuts the idle wait short.
    cv_fim_.wait(trava, [this] { return vivas_.empty(); });
    auto terminadas = std::move(terminadas_);
    trava.unlock();
    for (auto& t : terminadas)
        t.join();
}

std::size_t PoolBloqueante::threads() const {
    std::lock_guard trava(mutex_);
    return vivas_.size();
}

void PoolBloqueante::enfileirar(Tarefa tarefa) {
    std::unique_lock trava(mutex_);
    auto terminadas = std::move(terminadas_);
    terminadas_.clear();
    // With one idle thread and one queued task, 1 <= 1 starts another; with two idle and one
    // queued, 2 <= 1 is false and an existing thread will serve it.
    if (ociosas_ <= tarefas_.size()) {
        try {
            // A list keeps `eu` valid while other entries come and go, and the new thread blocks
            // on the mutex until its handle is stored here.
            auto eu = vivas_.emplace(vivas_.end());
            try {
                auto thread = criar_thread(NOME_THREAD, [this, eu] { trabalhar(eu); });
                if (!thread) throw std::runtime_error(thread.erro());
                *eu = std::move(*thread);
            } catch (...) {
                vivas_.erase(eu);
                throw;
            }
            ++ociosas_;
        } catch (...) {
            trava.unlock();
            tarefa.falhar(std::current_exception());
            for (auto& t : terminadas)
                t.join();
            return;
        }
    }
    tarefas_.push_back(std::move(tarefa));
    cv_.notify_one();
    trava.unlock();
    // Threads that ended on their own are joined here, outside the lock.
    for (auto& t : terminadas)
        t.join();
}

void PoolBloqueante::trabalhar(std::list<std::thread>::iterator eu) {
    std::unique_lock trava(mutex_);
    for (;;) {
        cv_.wait_for(trava, ocioso_maximo_, [this] { return !tarefas_.empty() || parar_; });
        if (tarefas_.empty()) break;
        auto tarefa = std::move(tarefas_.front());
        tarefas_.pop_front();
        --ociosas_;
        trava.unlock();
        tarefa.executar();
        // Frees the task's captures while the lock is released, so their destructors may submit
        // work.
        tarefa = {};
        trava.lock();
        ++ociosas_;
    }
    --ociosas_;
    terminadas_.push_back(std::move(*eu));
    vivas_.erase(eu);
    cv_fim_.notify_all();
}

std::string texto_falha_tarefa(std::exception_ptr falha) {
    try {
        std::rethrow_exception(falha);
    } catch (const std::system_error& e) {
        // The C++ runtime's failures carry an errno, on Windows as well.
        const std::error_code codigo = e.code();
        return "a tarefa falhou: " +
               (codigo.category() == std::generic_category()
                    ? motor::mensagem_sistema(motor::erro_do_runtime(codigo.value()))
                    : motor::mensagem_sistema(codigo.value()));
    } catch (const std::exception& e) {
        return std::string("a tarefa falhou: ") + e.what();
    } catch (...) {
        return "a tarefa falhou";
    }
}

}  // namespace velkora
