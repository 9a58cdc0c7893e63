// SHA-256 of a stream of bytes, owned and fed by one thread. Linux uses OpenSSL
// (SHA-NI where the processor has it); Windows its own cryptography (CNG), which
// does the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace motor {

class Sha256 {
  public:
    // Throws std::runtime_error when the system cannot make the state.
    Sha256();

    // Throws std::runtime_error on a failure of the library.
    void atualizar(const std::uint8_t* dados, std::size_t n);
    // Once only; throws std::runtime_error on a failure of the library.
    std::array<std::uint8_t, 32> finalizar();

  private:
    // The library's state, freed as each platform frees it.
    struct Liberar {
        void operator()(void* estado) const noexcept;
    };
    std::unique_ptr<void, Liberar> estado_;
};

}  // namespace motor
