// SHA-256 of a stream of bytes, owned and fed by one thread. Linux uses OpenSSL
// (SHA-NI where the processor has it); Windows its own cryptography (CNG), which
// does the same.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace motor {

class Sha256 {
  public:
    // Throws std::runtime_error when the system cannot make the state.
    Sha256();
    Sha256(Sha256&& outro) noexcept;
    Sha256& operator=(Sha256&& outro) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    ~Sha256();

    // Throws std::runtime_error on a failure of the library.
    void atualizar(const std::uint8_t* dados, std::size_t n);
    // Once only; throws std::runtime_error on a failure of the library.
    std::array<std::uint8_t, 32> finalizar();

  private:
    void* estado_ = nullptr;
};

}  // namespace motor
