// A heap block aligned for unbuffered I/O; moved between owners, never shared.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace motor {

inline constexpr std::size_t ALINHAMENTO = 4096;

// `n` raised to whole multiples of ALINHAMENTO, as unbuffered writes go.
inline constexpr std::uint64_t em_setores(std::uint64_t n) {
    return (n + ALINHAMENTO - 1) / ALINHAMENTO * ALINHAMENTO;
}

class BufferAlinhado {
  public:
    BufferAlinhado() = default;
    // Length rounded up to a multiple of ALINHAMENTO. Throws std::bad_alloc.
    explicit BufferAlinhado(std::size_t tamanho)
        : tamanho_((tamanho + ALINHAMENTO - 1) / ALINHAMENTO * ALINHAMENTO) {
        dados_ = static_cast<std::uint8_t*>(
            ::operator new (tamanho_ == 0 ? ALINHAMENTO : tamanho_, std::align_val_t{ALINHAMENTO}));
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
    ~BufferAlinhado() {
        if (dados_ != nullptr) ::operator delete (dados_, std::align_val_t{ALINHAMENTO});
    }

    std::uint8_t* dados() const { return dados_; }
    std::size_t tamanho() const { return tamanho_; }

  private:
    std::uint8_t* dados_ = nullptr;
    std::size_t tamanho_ = 0;
};

}  // namespace motor
