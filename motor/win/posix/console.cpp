#include "motor/win/console.h"

#include <signal.h>
#include <unistd.h>

namespace motor {
namespace {

sigset_t sinais() {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, SIGINT);
    sigaddset(&s, SIGTERM);
    sigaddset(&s, SIGUSR1);
    return s;
}

}  // namespace

std::vector<std::string> argumentos_programa(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool erro_e_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

// Blocked in every thread, the signals stay pending until the watcher takes
// them with sigtimedwait; SIGUSR1 is the wake-up.
Interrupcoes::Interrupcoes() {
    const sigset_t s = sinais();
    pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

Interrupcoes::~Interrupcoes() = default;

bool Interrupcoes::aguardar(std::chrono::nanoseconds espera) {
    const sigset_t s = sinais();
    const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(espera);
    const timespec t{static_cast<time_t>(segundos.count()),
                     static_cast<long>((espera - segundos).count())};
    const int sinal = ::sigtimedwait(&s, nullptr, &t);
    return sinal == SIGINT || sinal == SIGTERM;
}

void Interrupcoes::acordar() {
    // To the process: pending until a thread that waits for it takes it.
    ::kill(::getpid(), SIGUSR1);
}

}  // namespace motor
