// `Testes`, the shared state that admits one drive speed test at a time in the
// whole process, and the guard a running test holds.
#pragma once

#include <atomic>
#include <optional>
#include <utility>

#include "velocidades/medicao.h"

namespace velkora {

struct Testes {
    std::atomic<bool> rodando{false};
    // The measurement's limits; tests shorten them.
    LimitesTeste limites;
};

inline constexpr const char* OUTRO_TESTE_RODANDO = "outro teste de velocidade está rodando";

// Held by the one running test; letting it go admits the next.
class GuardaTeste {
  public:
    // None while another test holds the flag, which is then left alone.
    static std::optional<GuardaTeste> tomar(Testes& testes) {
        if (testes.rodando.exchange(true)) return std::nullopt;
        return GuardaTeste(testes);
    }
    GuardaTeste(GuardaTeste&& outra) noexcept : testes_(std::exchange(outra.testes_, nullptr)) {}
    GuardaTeste& operator=(GuardaTeste&&) = delete;
    GuardaTeste(const GuardaTeste&) = delete;
    GuardaTeste& operator=(const GuardaTeste&) = delete;
    ~GuardaTeste() {
        if (testes_ != nullptr) testes_->rodando.store(false);
    }

  private:
    explicit GuardaTeste(Testes& testes) : testes_(&testes) {}

    Testes* testes_;
};

}  // namespace velkora
