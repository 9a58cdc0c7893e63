#include "motor/verificador.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace motor {
namespace {

std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string texto;
    for (std::uint8_t b : bytes) {
        char par[3];
        std::snprintf(par, sizeof par, "%02x", b);
        texto += par;
    }
    return texto;
}

enum class Entrada { vazia, abc, grande };

// 5 MiB: several BLAKE3 chunk trees, XXH3 stripes and SHA-256 blocks, with a
// period (251) that is aligned to none of them.
std::vector<std::uint8_t> bytes_de(Entrada entrada) {
    switch (entrada) {
        case Entrada::vazia:
            return {};
        case Entrada::abc:
            return {'a', 'b', 'c'};
        case Entrada::grande: {
            std::vector<std::uint8_t> dados(5u << 20);
            for (std::size_t i = 0; i < dados.size(); ++i)
                dados[i] = static_cast<std::uint8_t>((i * 31 + 7) % 251);
            return dados;
        }
    }
    return {};
}

struct Caso {
    const char* nome;
    Algoritmo algoritmo;
    Entrada entrada;
    const char* esperado;
};

// Reference values from b3sum, sha256sum and xxhsum -H3 (whose hex is the
// 64-bit value most significant byte first, so reversed here).
constexpr Caso CASOS[] = {
    {"xxh3_vazia", Algoritmo::xxh3, Entrada::vazia, "c294d3380580062d"},
    {"xxh3_abc", Algoritmo::xxh3, Entrada::abc, "50392f89945faf78"},
    {"xxh3_grande", Algoritmo::xxh3, Entrada::grande, "73c6ae6b5cc6b065"},
    {"blake3_vazia", Algoritmo::blake3, Entrada::vazia,
     "af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"},
    {"blake3_abc", Algoritmo::blake3, Entrada::abc,
     "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85"},
    {"blake3_grande", Algoritmo::blake3, Entrada::grande,
     "7880935f1db44a75ecf224e4792fe1a22405070ffc84c873fbe98fb4cc4bac71"},
    {"sha256_vazia", Algoritmo::sha256, Entrada::vazia,
     "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"sha256_abc", Algoritmo::sha256, Entrada::abc,
     "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"sha256_grande", Algoritmo::sha256, Entrada::grande,
     "8fe7b73f659d909daa4328740dd7b0b197b9ac615dbbe82c8bcabcd4ac49148f"},
};

void PrintTo(const Caso& caso, std::ostream* os) {
    *os << caso.nome;
}

class VerificadorDigest : public testing::TestWithParam<Caso> {};

TEST_P(VerificadorDigest, UmaChamada) {
    const auto dados = bytes_de(GetParam().entrada);
    Verificador v = criar_verificador(GetParam().algoritmo);
    atualizar_verificador(v, dados.data(), dados.size());
    EXPECT_EQ(hex(finalizar_verificador(std::move(v))), GetParam().esperado);
}

// Pieces of awkward sizes, empty ones with a null pointer among them, cross
// every internal block boundary of the three hashes at different offsets.
TEST_P(VerificadorDigest, EmPedacos) {
    const auto dados = bytes_de(GetParam().entrada);
    constexpr std::array<std::size_t, 7> TAMANHOS = {1, 0, 63, 1023, 4097, 65537, 1048579};
    Verificador v = criar_verificador(GetParam().algoritmo);
    atualizar_verificador(v, nullptr, 0);
    std::size_t feito = 0;
    for (std::size_t i = 0; feito < dados.size(); ++i) {
        const std::size_t n = std::min(TAMANHOS[i % TAMANHOS.size()], dados.size() - feito);
        atualizar_verificador(v, n == 0 ? nullptr : dados.data() + feito, n);
        feito += n;
    }
    EXPECT_EQ(hex(finalizar_verificador(std::move(v))), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Tabela, VerificadorDigest, testing::ValuesIn(CASOS),
                         [](const testing::TestParamInfo<Caso>& caso) { return caso.param.nome; });

// A state moved mid-stream carries on where it was; the one left behind, and a
// finished one, refuse further use instead of touching a freed state.
TEST(Verificador, MoverEFinalizarUmaVez) {
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    const std::pair<Algoritmo, const char*> casos[] = {
        {Algoritmo::xxh3, "50392f89945faf78"},
        {Algoritmo::blake3, "6437b3ac38465133ffb63b75273a8db548c558465d79db03fd359c6cd5bd9d85"},
        {Algoritmo::sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    };
    for (const auto& [algoritmo, esperado] : casos) {
        SCOPED_TRACE(static_cast<int>(algoritmo));
        Verificador origem = criar_verificador(algoritmo);
        atualizar_verificador(origem, abc, 1);
        Verificador destino = std::move(origem);
        atualizar_verificador(destino, abc + 1, 2);
        EXPECT_THROW(atualizar_verificador(origem, abc, 1), std::logic_error);

        Verificador proprio = std::move(destino);
        EXPECT_EQ(hex(finalizar_verificador(std::move(proprio))), esperado);
        EXPECT_THROW(atualizar_verificador(proprio, abc, 1), std::logic_error);
        EXPECT_THROW(finalizar_verificador(std::move(proprio)), std::logic_error);
    }
}

TEST(Verificador, SemVerificacaoNaoTemEstado) {
    EXPECT_THROW(criar_verificador(Algoritmo::SEM_VERIFICACAO), std::invalid_argument);
}

}  // namespace
}  // namespace motor
