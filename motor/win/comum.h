// What the platforms' implementations of the layer share, and the little each
// supplies to the platform-neutral half (win.cpp). Never included above the layer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "motor/tipos.h"
#include "motor/win/erros.h"
#include "motor/win/resposta.h"

namespace motor {

// Reads until `n` bytes are in or a read answers none: a short read is not taken
// as the end, as network file systems return them mid-file. `parte(dados, k)`
// is one read of up to `k` bytes, answering how many came (0 at the end).
template <class Parte>
Resposta<std::size_t> ler_ate_o_fim(std::uint8_t* dados, std::size_t n, Parte parte) {
    std::size_t total = 0;
    while (total < n) {
        const Resposta<std::size_t> r = parte(dados + total, n - total);
        if (!r) return r.erro();
        if (*r == 0) break;
        total += *r;
    }
    return total;
}

// criar_pasta failed because a folder above the path is missing.
bool falta_pasta_acima(const ErroWindows& erro);

// The failure of a path on which a file stands where a folder should be.
ErroWindows arquivo_no_caminho(const Caminho& caminho);

}  // namespace motor
