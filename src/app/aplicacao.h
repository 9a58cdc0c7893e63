// The application as the jobs, the queue and the commands see it. The desktop
// shell implements it around its window and event loop; tests use a recording
// fake. Everything else (the shared states, the blocking pool, the process-wide
// flags) is the same in both and lives here.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "app/pool_bloqueante.h"

namespace velkora {

// Flags that the whole process reads.
struct Bandeiras {
    // Set once by quitting, never cleared: jobs that end afterwards keep their
    // journals and report nothing, and the queue starts nothing more.
    std::atomic<bool> encerrando{false};
};

class Aplicacao {
  public:
    virtual ~Aplicacao() = default;

    // Sends the event to every window of the page with its payload, a compact
    // JSON text. Must return at once, never waiting on the event loop: job
    // threads emit while holding their own locks, which commands on the event
    // loop take too. A failure to deliver is dropped.
    virtual void emitir(std::string_view evento, std::string carga) = 0;

    // Asks the program to end with `codigo` from its event loop, and returns at
    // once. When the request cannot be delivered the shell cleans up and ends
    // the process with that code.
    virtual void pedir_saida(int codigo) = 0;

    // The shared states, one per type, registered at start-up before any
    // command or job can look for them.
    template <class T>
    void registrar(std::shared_ptr<T> estado) {
        std::lock_guard trava(mutex_estados_);
        estados_[std::type_index(typeid(T))] = std::move(estado);
    }

    // Null when no state of that type was registered.
    template <class T>
    std::shared_ptr<T> estado() const {
        std::lock_guard trava(mutex_estados_);
        const auto it = estados_.find(std::type_index(typeid(T)));
        if (it == estados_.end()) return nullptr;
        return std::static_pointer_cast<T>(it->second);
    }

    PoolBloqueante& pool() { return pool_; }
    Bandeiras& bandeiras() { return bandeiras_; }

  private:
    mutable std::mutex mutex_estados_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> estados_;
    Bandeiras bandeiras_;
    // Declared last, so it is destroyed first: its remaining tasks run while
    // the states are still there.
    PoolBloqueante pool_;
};

// The handle that any thread may hold and copy.
using App = std::shared_ptr<Aplicacao>;

}  // namespace velkora
