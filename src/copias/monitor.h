// The progress thread of a job: every interval it samples the job's progress,
// sends `copia-progresso`, and probes a drive that went away, resuming the job
// once the drive is back.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

#include "app/aplicacao.h"
#include "copias/copias.h"

namespace velkora {

// Runs until `terminado` is seen after a sample; sends nothing when it is set
// from the start.
void monitor_progresso(const App& app, std::chrono::steady_clock::time_point inicio,
                       const std::shared_ptr<Copia>& copia, const std::atomic<bool>& terminado,
                       std::uint64_t id, std::chrono::milliseconds intervalo);

}  // namespace velkora
