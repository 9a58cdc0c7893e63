/*
 * Walks each folder tree with an explicit stack instead of recursion, and shares a list of paths
 * among threads that draw indexes from one atomic counter. Each path's tally is stored in its own
 * slot of the result, so the threads need no lock.
 */
#include "motor/contagem.h"

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

#include "motor/win/caminhos.h"
#include "motor/win/win.h"

namespace motor {
namespace {

void contar_arquivo(Contagem& contagem, std::uint64_t tamanho) {
    ++contagem.arquivos;
    contagem.bytes += tamanho;
}

}  // namespace

Contagem contar_caminho(const Caminho& caminho) {
    Contagem contagem;
    const auto longo = caminho_longo(caminho);
    if (!longo) return contagem;
    const auto info = ler_informacao(*longo, Links::seguir);
    if (!info) return contagem;
    if (info->tipo != TipoEntrada::pasta) {
        contar_arquivo(contagem, info->tamanho);
        return contagem;
    }

    std::vector<Caminho> pilha{*longo};
    while (!pilha.empty()) {
        // Moved out before the pop: the pushes below may reallocate the stack while this folder is
        // still being listed.
        const Caminho pasta = std::move(pilha.back());
        pilha.pop_back();
        auto listagem = ListagemPasta::abrir(pasta);
        if (!listagem) continue;
        while (auto entrada = listagem->proxima()) {
            if (entrada->tipo == TipoEntrada::pasta) {
                ++contagem.pastas;
                pilha.push_back(juntar(pasta, entrada->nome));
                continue;
            }
            const Links links =
                entrada->tipo == TipoEntrada::link ? Links::seguir : Links::nao_seguir;
            const auto entrada_info = listagem->informacao(*entrada, links);
            // A link that leads to a folder is neither counted nor entered, so links in a circle
            // cannot trap the walk.
            if (entrada_info && entrada_info->tipo == TipoEntrada::pasta) continue;
            contar_arquivo(contagem, entrada_info ? entrada_info->tamanho : 0);
        }
    }
    return contagem;
}

std::vector<Contagem> contar_caminhos(const std::vector<Caminho>& caminhos) {
    std::vector<Contagem> contagens(caminhos.size());
    std::atomic<std::size_t> proximo{0};
    const auto contador = [&] {
        for (std::size_t i = proximo++; i < caminhos.size(); i = proximo++) {
            // An exception leaving a helper thread would end the process.
            try {
                contagens[i] = contar_caminho(caminhos[i]);
            } catch (...) {
                contagens[i] = {};
            }
        }
    };
    // The calling thread counts too, so a pool that cannot grow only slows down.
    {
        // Joined at the end of this block, so every slot is filled before the return. With 20
        // paths n is 8: seven helpers and the caller.
        std::vector<std::jthread> ajudantes;
        const std::size_t n = std::min(caminhos.size(), CONTADORES_SIMULTANEOS);
        try {
            for (std::size_t t = 1; t < n; ++t)
                ajudantes.emplace_back(contador);
        } catch (const std::system_error&) {
        }
        contador();
    }
    return contagens;
}

}  // namespace motor
