// The GLib event loop that the window, the loopback transport, the tray and
// every synchronous command run on.
#pragma once

#include <functional>

namespace velkora {

// Queues `tarefa` on the event loop; returns at once, from any thread.
void no_laco(std::function<void()> tarefa);

// Runs `tarefa` on the event loop and waits for it: directly when called there,
// else queued. Gives up waiting, returning false, once the loop has ended.
bool no_laco_e_aguardar(std::function<void()> tarefa);

// Marks the loop as ended, releasing every waiter.
void laco_encerrado();

}  // namespace velkora
