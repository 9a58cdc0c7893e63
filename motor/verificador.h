// Running digest of the bytes of one copied file, in one of the verification
// hashes; owned and fed by a single thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "motor/tipos.h"

namespace motor {

class Verificador;

// Throws std::invalid_argument for SEM_VERIFICACAO, std::bad_alloc when the
// hash state cannot be made.
Verificador criar_verificador(Algoritmo algoritmo);
// Throws std::logic_error on a Verificador already finalised (or moved from).
void atualizar_verificador(Verificador& v, const std::uint8_t* dados, std::size_t n);
// XXH3: the 64-bit value, least significant byte first; BLAKE3 and SHA-256: 32 bytes.
std::vector<std::uint8_t> finalizar_verificador(Verificador&& v);
// The digest of `n` bytes in one go.
std::vector<std::uint8_t> digest_de(Algoritmo algoritmo, const std::uint8_t* dados, std::size_t n);

class Verificador {
  public:
    Verificador(Verificador&&) noexcept;
    Verificador& operator=(Verificador&&) noexcept;
    Verificador(const Verificador&) = delete;
    Verificador& operator=(const Verificador&) = delete;
    ~Verificador();

  private:
    struct Estado;
    explicit Verificador(std::unique_ptr<Estado> estado);

    std::unique_ptr<Estado> estado_;

    friend Verificador criar_verificador(Algoritmo algoritmo);
    friend void atualizar_verificador(Verificador& v, const std::uint8_t* dados, std::size_t n);
    friend std::vector<std::uint8_t> finalizar_verificador(Verificador&& v);
};

}  // namespace motor
