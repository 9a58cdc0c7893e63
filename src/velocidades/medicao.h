// The measurement behind a drive's speed test: a hidden scratch file at the
// drive's root written unbuffered and write-through in large blocks for a
// while, then read back, then gone.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "motor/win/win.h"

namespace velkora {

inline constexpr std::size_t TAMANHO_BLOCO_TESTE = 8u << 20;
inline constexpr std::uint64_t LIMITE_BYTES_TESTE = 512u << 20;
inline constexpr std::chrono::nanoseconds LIMITE_TEMPO_TESTE = std::chrono::milliseconds(2500);
inline constexpr std::uint64_t SEMENTE_TESTE = 0x9E3779B97F4A7C15;
inline constexpr std::string_view NOME_ARQUIVO_TESTE = ".velkora-teste-velocidade.tmp";
inline constexpr const char* SEM_MEMORIA_TESTE = "sem memória para o buffer de cópia";

// A phase stops once it has moved this many bytes or lasted this long; its
// first block always goes.
struct LimitesTeste {
    std::uint64_t bytes = LIMITE_BYTES_TESTE;
    std::chrono::nanoseconds tempo = LIMITE_TEMPO_TESTE;
};

struct Velocidades {
    double leitura = 0;   // bytes per second
    double gravacao = 0;  // bytes per second
};

// The test block's content: xorshift64 (13, 7, 17) from SEMENTE_TESTE, one
// step per 8-byte word, stored little-endian.
void preencher_bloco_teste(std::uint8_t* dados, std::size_t tamanho);

// Measures the drive whose root is `raiz`. The file goes at the root, or, when
// that fails and the temporary folder lies on that same drive, there; the
// first place that opens decides. The texts of failure: "abrir {}: {}" (the
// last place tried), "gravar: {}", "voltar ao início: {}", "ler: {}", and
// "não foi possível gravar na unidade" when no place had a usable path (a
// root that is not absolute has none). Throws std::runtime_error carrying
// SEM_MEMORIA_TESTE when the block cannot be had.
motor::Resposta<Velocidades, std::string> medir_velocidade(const std::string& raiz,
                                                           const LimitesTeste& limites = {});

}  // namespace velkora
