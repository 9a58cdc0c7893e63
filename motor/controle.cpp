/*
 * Pauses and timed sleeps share one condition variable, so each waiter rechecks its own condition
 * when woken.
 */
#include "motor/controle.h"

namespace motor {

void Controle::pausar() {
    std::lock_guard trava(mutex_);
    pausado_ = true;
}

void Controle::retomar() {
    {
        std::lock_guard trava(mutex_);
        pausado_ = false;
    }
    cv_.notify_all();
}

bool Controle::pausado() {
    std::lock_guard trava(mutex_);
    return pausado_;
}

bool Controle::aguardar() {
    std::unique_lock trava(mutex_);
    cv_.wait(trava, [&] { return !pausado_ || cancelado.load(); });
    return !cancelado.load();
}

void Controle::cancelar() {
    cancelado.store(true);
    // retomar() takes the mutex after the store, so a waiter between its test and its sleep cannot
    // miss the wake-up.
    retomar();
}

bool Controle::dormir_ate(std::chrono::steady_clock::time_point prazo) {
    std::unique_lock trava(mutex_);
    cv_.wait_until(trava, prazo, [&] { return cancelado.load(); });
    return !cancelado.load();
}

}  // namespace motor
