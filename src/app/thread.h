// Threads of the application (a job's own thread, the extra runs of conflict
// resolution), started so that a failure to start is a reply rather than an
// exception.
#pragma once

#include <functional>
#include <string>
#include <thread>

#include "motor/win/win.h"

namespace velkora {

// Starts a thread running `corpo`, named `nome` (cut to what the system keeps)
// unless `nome` is empty. Fails with the system's text for the error.
motor::Resposta<std::thread, std::string> criar_thread(std::string nome,
                                                       std::function<void()> corpo);

}  // namespace velkora
