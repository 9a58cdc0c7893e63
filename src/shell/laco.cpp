/*
 * Hands closures from other threads to GLib's default main context. no_laco wraps a task in a
 * one-shot idle source that owns its heap copy; no_laco_e_aguardar builds on it with a promise,
 * checking every 100 ms the flag that laco_encerrado sets.
 */
#include "shell/laco.h"

#include <glib.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

namespace velkora {

namespace {

std::atomic<bool> encerrado{false};

gboolean executar_tarefa(gpointer dados) {
    (*static_cast<std::function<void()>*>(dados))();
    return G_SOURCE_REMOVE;
}

void apagar_tarefa(gpointer dados) {
    delete static_cast<std::function<void()>*>(dados);
}

}  // namespace

void no_laco(std::function<void()> tarefa) {
    // Queued even from the loop's own thread, so that nothing runs inside the caller.
    g_idle_add_full(G_PRIORITY_DEFAULT, executar_tarefa,
                    new std::function<void()>(std::move(tarefa)), apagar_tarefa);
}

bool no_laco_e_aguardar(std::function<void()> tarefa) {
    if (g_main_context_is_owner(g_main_context_default())) {
        tarefa();
        return true;
    }
    // Shared with the queued closure, since the waiter may have given up and returned before the
    // task fulfils the promise.
    auto feito = std::make_shared<std::promise<void>>();
    auto futuro = feito->get_future();
    no_laco([tarefa = std::move(tarefa), feito] {
        tarefa();
        feito->set_value();
    });
    while (futuro.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        if (encerrado.load()) return false;
    }
    return true;
}

void laco_encerrado() {
    encerrado.store(true);
}

}  // namespace velkora
