// The progress thread of a job: every interval it samples the job's progress,
// sends `copia-progresso`, and probes a drive that went away, resuming the job
// once the drive is back.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "app/aplicacao.h"
#include "copias/copias.h"

namespace velkora {

// The end of a job's run, told to its monitor: it wakes a monitor asleep
// between two samples, so the job's report does not wait for the next one.
class FimDaExecucao {
  public:
    void sinalizar();
    bool sinalizado();
    // Sleeps until `prazo` or the end, whichever comes first.
    void aguardar_ate(std::chrono::steady_clock::time_point prazo);

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool fim_ = false;
};

// Runs until the end is seen after a sample, which it takes at once when the
// end comes between two; sends nothing when the end is there from the start.
void monitor_progresso(const App& app, std::chrono::steady_clock::time_point inicio,
                       const std::shared_ptr<Copia>& copia, FimDaExecucao& terminado,
                       std::uint64_t id, std::chrono::milliseconds intervalo);

}  // namespace velkora
