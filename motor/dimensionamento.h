// How many threads and how large blocks a run uses, from its options and the
// kinds of drive at both ends: many parallel files between flash and network
// drives, few where a spinning disk has to seek between them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "motor/tipos.h"

namespace motor {

// Indexed by TipoUnidade: NVMe, SSD, HDD, USB, Rede, Desconhecido.
inline constexpr std::array<std::uint64_t, 6> PARALELISMO_ORIGEM = {32, 32, 4, 8, 16, 8};
inline constexpr std::array<std::uint64_t, 6> PARALELISMO_DESTINO = {32, 32, 8, 8, 16, 8};
inline constexpr std::uint64_t LIMITE_DISCRETO = 4;
// No request gets more workers than this, whatever it asks.
inline constexpr std::uint64_t MAXIMO_TRABALHADORES = 128;
inline constexpr std::uint64_t TRABALHADORES_LISTA = 8;
inline constexpr std::uint64_t MAXIMO_GRAVADORES = 4;
inline constexpr std::uint64_t BLOCO_HDD = std::uint64_t{8} << 20;
// Batches, not files: the walk waits while the workers are this far behind.
inline constexpr std::size_t CAPACIDADE_CANAL_LOTES = 512;

std::uint64_t enumeradores(bool discreto);

// Workers of a request: `paralelos` (0 counts as 1) or the smaller of the two
// drives' values; at most LIMITE_DISCRETO in background mode.
std::uint64_t trabalhadores_pedido(const Opcoes& opcoes, TipoUnidade origem, TipoUnidade destino);

// Workers of a list of pairs: exactly LIMITE_DISCRETO in background mode,
// else `paralelos` (0 counts as 1) or TRABALHADORES_LISTA.
std::uint64_t trabalhadores_lista(const Opcoes& opcoes);

// Write-back threads beside `trabalhadores` workers: one for every two,
// at most MAXIMO_GRAVADORES.
std::uint64_t gravadores(std::uint64_t trabalhadores);

// Block of a request: `bloco` made usable (rounded up to 4096, capped), or
// BLOCO_HDD when either end is a spinning disk, else BLOCO_PADRAO.
std::uint64_t bloco_pedido(const Opcoes& opcoes, TipoUnidade origem, TipoUnidade destino);

}  // namespace motor
