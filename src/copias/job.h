// Starting a copy job from a request, and the job's own thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/aplicacao.h"
#include "copias/copias.h"
#include "motor/tipos.h"
#include "pedido/pedido.h"

namespace velkora {

// Registers the job under `id` in the application's `Copias` and starts its
// thread "copia-<id>". `persistir`: the job keeps a journal (a copy started
// directly, not from the queue). A job whose thread cannot start is not left
// registered.
std::optional<std::string> iniciar_job(const App& app, std::uint64_t id, const PedidoCopia& pedido,
                                       bool persistir);

// The job's thread: monitor, journal, engine run, extra runs, result, report.
void executar_job(const App& app, std::uint64_t id, const PedidoCopia& pedido,
                  const motor::PedidoMotor& pedido_motor, const std::shared_ptr<Copia>& copia,
                  bool persistir, std::chrono::milliseconds intervalo_progresso);

}  // namespace velkora
