/*
 * Works out thread counts and the block size from the options and the two drive kinds, keeping no
 * state between calls; a requested thread count is clamped before background mode can lower it.
 */
#include "motor/dimensionamento.h"

#include <algorithm>

#include "motor/blocos.h"

namespace motor {
namespace {

std::uint64_t pedidos(std::uint64_t paralelos) {
    return std::clamp<std::uint64_t>(paralelos, 1, MAXIMO_TRABALHADORES);
}

// The enumerator's value is the table position, so reordering TipoUnidade means reordering both
// parallelism tables.
std::size_t indice(TipoUnidade tipo) {
    return static_cast<std::size_t>(tipo);
}

}  // namespace

std::uint64_t enumeradores(bool discreto) {
    return discreto ? 1 : 4;
}

std::uint64_t trabalhadores_pedido(const Opcoes& opcoes, TipoUnidade origem, TipoUnidade destino) {
    const std::uint64_t n = opcoes.paralelos ? pedidos(*opcoes.paralelos)
                                             : std::min(PARALELISMO_ORIGEM.at(indice(origem)),
                                                        PARALELISMO_DESTINO.at(indice(destino)));
    return opcoes.discreto ? std::min(n, LIMITE_DISCRETO) : n;
}

std::uint64_t trabalhadores_lista(const Opcoes& opcoes) {
    if (opcoes.discreto) return LIMITE_DISCRETO;
    return opcoes.paralelos ? pedidos(*opcoes.paralelos) : TRABALHADORES_LISTA;
}

std::uint64_t gravadores(std::uint64_t trabalhadores) {
    // Rounds up: 5 workers give (5 + 1) / 2 = 3 threads, and 0 still gives 1.
    return std::clamp<std::uint64_t>((trabalhadores + 1) / 2, 1, MAXIMO_GRAVADORES);
}

std::uint64_t bloco_pedido(const Opcoes& opcoes, TipoUnidade origem, TipoUnidade destino) {
    const bool hdd = origem == TipoUnidade::HDD || destino == TipoUnidade::HDD;
    return tamanho_bloco_efetivo(opcoes.bloco, hdd ? BLOCO_HDD : BLOCO_PADRAO);
}

}  // namespace motor
