// How a job's end reaches the copy queue, which is built on top of the jobs:
// the queue registers an implementation of this as a shared state. Without
// one, a job's end only reports to the page.
#pragma once

#include <cstdint>

#include "app/aplicacao.h"
#include "motor/tipos.h"

namespace velkora {

class AvisoFila {
  public:
    virtual ~AvisoFila() = default;
    // Before the result is stored: the task with the job's id, if any, takes
    // the job's outcome.
    virtual void marcar_tarefa(std::uint64_t id, const motor::Resultado& resultado) = 0;
    // After `copia-concluida`: start what waited for the job's drives.
    virtual void processar(const App& app) = 0;
};

}  // namespace velkora
