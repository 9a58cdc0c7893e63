// Threads of the application (a job's own thread, the extra runs of conflict
// resolution), started so that a failure to start is a reply rather than an
// exception.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "motor/win/win.h"

namespace velkora {

// Starts a thread running `corpo`, named `nome` (cut to what the system keeps)
// unless `nome` is empty. Fails with the system's text for the error.
motor::Resposta<std::thread, std::string> criar_thread(std::string nome,
                                                       std::function<void()> corpo);

// Starts a thread as `criar_thread` does and lets it go: nobody joins it. Its
// body runs only once it has been let go: the MinGW threads library recycles
// the record of a thread let go after its body returned while that thread's
// exit still works on it, and two later threads can then share one record.
std::optional<std::string> soltar_thread(std::string nome, std::function<void()> corpo);

#ifdef VELKORA_INJECAO
// Tests only: `antes_de_soltar` runs in the starting thread between the start
// and the letting go; `aguardando` runs in the new thread as it starts waiting
// to be let go. Empty functions remove them.
void ganchos_soltura(std::function<void()> antes_de_soltar, std::function<void()> aguardando);
#endif

}  // namespace velkora
