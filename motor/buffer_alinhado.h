// A heap block aligned for unbuffered I/O; moved between owners, never shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace motor {

inline constexpr std::size_t ALINHAMENTO = 4096;

class BufferAlinhado {
  public:
    BufferAlinhado() = default;
    // Length rounded up to a multiple of ALINHAMENTO. Throws std::bad_alloc.
    explicit BufferAlinhado(std::size_t tamanho)
        : tamanho_((tamanho + ALINHAMENTO - 1) / ALINHAMENTO * ALINHAMENTO) {
        dados_ = static_cast<std::uint8_t*>(
            std::aligned_alloc(ALINHAMENTO, tamanho_ == 0 ? ALINHAMENTO : tamanho_));
        if (dados_ == nullptr) throw std::bad_alloc();
    }
    BufferAlinhado(BufferAlinhado&& outro) noexcept
        : dados_(std::exchange(outro.dados_, nullptr)),
          tamanho_(std::exchange(outro.tamanho_, 0)) {}
    BufferAlinhado& operator=(BufferAlinhado&& outro) noexcept {
        std::swap(dados_, outro.dados_);
        std::swap(tamanho_, outro.tamanho_);
        return *this;
    }
    BufferAlinhado(const BufferAlinhado&) = delete;
    BufferAlinhado& operator=(const BufferAlinhado&) = delete;
    ~BufferAlinhado() { std::free(dados_); }

    std::uint8_t* dados() const { return dados_; }
    std::size_t tamanho() const { return tamanho_; }

  private:
    std::uint8_t* dados_ = nullptr;
    std::size_t tamanho_ = 0;
};

}  // namespace motor
