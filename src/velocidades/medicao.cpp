/*
 * Times a write and then a read of one scratch file to get a drive's two speeds. The candidate
 * places are tried in order until one opens, and from then on that file alone decides the result:
 * an error while writing or reading is returned, not retried elsewhere. Both phases share one
 * aligned block and stop on bytes or time, whichever comes first. Each speed is the bytes really
 * moved over the time really taken.
 */
#include "velocidades/medicao.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <vector>

#include "motor/buffer_alinhado.h"
#include "motor/unidade.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/unidades.h"

namespace velkora {
namespace {

using Relogio = std::chrono::steady_clock;

// In seconds. It keeps the divisor above zero, so a phase too short for the clock gives a finite
// speed instead of infinity, or NaN when nothing was read.
constexpr double MENOR_DURACAO = 0.000001;

double segundos(Relogio::duration d) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return std::max(static_cast<double>(ns) / 1e9, MENOR_DURACAO);
}

std::vector<motor::Caminho> lugares(const std::string& raiz) {
    std::vector<motor::Caminho> lista;
    // No places at all, so medir_velocidade falls through to its general error text.
    if (!std::filesystem::path(raiz).has_root_directory()) return lista;
    lista.push_back(motor::juntar(raiz, NOME_ARQUIVO_TESTE));
    const motor::Caminho temporaria = motor::pasta_temporaria();
    const auto raiz_longa = motor::caminho_longo(raiz);
    const auto volume = motor::raiz_volume(temporaria);
    // Both sides are long-form roots. Without this match the test could measure the drive of the
    // temporary folder and report it as this one.
    if (raiz_longa && volume && *volume == *raiz_longa)
        lista.push_back(motor::juntar(temporaria, NOME_ARQUIVO_TESTE));
    return lista;
}

motor::Resposta<Velocidades, std::string> medir(motor::Arquivo& arquivo,
                                                const LimitesTeste& limites) {
    // Optional so that it can be built inside the try and still outlive it.
    std::optional<motor::BufferAlinhado> buffer;
    try {
        buffer.emplace(TAMANHO_BLOCO_TESTE);
    } catch (const std::bad_alloc&) {
        throw std::runtime_error(SEM_MEMORIA_TESTE);
    }
    std::uint8_t* const dados = buffer->dados();
    // Filled before the clock starts, so making the data does not count as writing time.
    preencher_bloco_teste(dados, TAMANHO_BLOCO_TESTE);

    const auto inicio_gravacao = Relogio::now();
    std::uint64_t gravados = 0;
    // The limits are checked between blocks, so a phase can overrun by one: a limit of 1 byte
    // still writes 8 MiB. With the default limits at most 64 blocks go out.
    do {
        if (auto r = arquivo.escrever_tudo(dados, TAMANHO_BLOCO_TESTE); !r)
            return "gravar: " + motor::texto_erro_windows(r.erro());
        gravados += TAMANHO_BLOCO_TESTE;
    } while (gravados < limites.bytes && Relogio::now() - inicio_gravacao < limites.tempo);
    const double duracao_gravacao = segundos(Relogio::now() - inicio_gravacao);

    // The write left the position at the end of the file; without this the first read would return
    // 0 bytes.
    if (auto r = arquivo.posicionar(0); !r)
        return "voltar ao início: " + motor::texto_erro_windows(r.erro());

    const auto inicio_leitura = Relogio::now();
    std::uint64_t lidos = 0;
    do {
        const auto r = arquivo.ler(dados, TAMANHO_BLOCO_TESTE);
        if (!r) return "ler: " + motor::texto_erro_windows(r.erro());
        // End of file. Without the break the loop would spin until the time limit and drag the
        // speed down.
        if (*r == 0) break;
        // A read may return less than a block, so the count takes what came, and the loop aims for
        // what was written, not for limites.bytes.
        lidos += *r;
    } while (lidos < gravados && Relogio::now() - inicio_leitura < limites.tempo);
    const double duracao_leitura = segundos(Relogio::now() - inicio_leitura);

    return Velocidades{static_cast<double>(lidos) / duracao_leitura,
                       static_cast<double>(gravados) / duracao_gravacao};
}

}  // namespace

void preencher_bloco_teste(std::uint8_t* dados, std::size_t tamanho) {
    std::uint64_t x = SEMENTE_TESTE;
    // Whole words only: a size of 20 fills bytes 0 to 15 and leaves the last 4 untouched. The test
    // block's size is a multiple of 8.
    for (std::size_t i = 0; i + 8 <= tamanho; i += 8) {
        // These steps never turn a non-zero value into zero, so the non-zero seed keeps the
        // sequence from getting stuck there.
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        // Lowest byte first by shifting, so the content does not depend on the machine's byte
        // order.
        for (std::size_t b = 0; b < 8; ++b)
            dados[i + b] = static_cast<std::uint8_t>(x >> (8 * b));
    }
}

motor::Resposta<Velocidades, std::string> medir_velocidade(const std::string& raiz,
                                                           const LimitesTeste& limites) {
    std::optional<std::string> erro_abrir;
    for (const motor::Caminho& lugar : lugares(raiz)) {
        const auto longo = motor::caminho_longo(lugar);
        // A place without a long form leaves no error text; if no place gets as far as opening,
        // the general text below is returned.
        if (!longo) continue;
        auto arquivo = motor::Arquivo::criar_efemero(*longo);
        if (!arquivo) {
            // Overwrites the text of an earlier place, so the last failure is the one reported.
            erro_abrir = "abrir " + motor::caminho_exibicao(*longo) + ": " +
                         motor::texto_erro_windows(arquivo.erro());
            continue;
        }
        // Nothing to delete afterwards: the file lost its name when it opened.
        return medir(*arquivo, limites);
    }
    return erro_abrir.value_or("não foi possível gravar na unidade");
}

}  // namespace velkora
