// Counting what lies below the origins the user picked, before a copy starts.
// A plain listing: no patterns, no hidden filter, folder links never entered,
// so a copy with filters may find less.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "motor/tipos.h"

namespace motor {

struct Contagem {
    std::uint64_t arquivos = 0;  // every entry that is not a folder
    std::uint64_t pastas = 0;    // folders below the path, the path itself left out
    std::uint64_t bytes = 0;
    friend bool operator==(const Contagem&, const Contagem&) = default;
};

// Paths counted at the same time; the rest wait for a free counter.
inline constexpr std::size_t CONTADORES_SIMULTANEOS = 8;

// Never fails: what cannot be read counts as nothing. A link to a file counts
// with its target's size, the size its copy will have.
Contagem contar_caminho(const Caminho& caminho);

// One count per path, in the order of the input, whatever order they finish in.
// A path whose count fails unexpectedly gives zeros.
std::vector<Contagem> contar_caminhos(const std::vector<Caminho>& caminhos);

}  // namespace motor
