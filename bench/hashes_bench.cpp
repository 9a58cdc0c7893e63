// Streaming digests through Verificador, fed as the copy feeds them, against
// each library hashing the same buffer in one call.
#include <benchmark/benchmark.h>
#include <blake3.h>
#include <openssl/evp.h>
#include <xxhash.h>
#define XXH_DISPATCH_DISABLE_REPLACE
#include <xxh_x86dispatch.h>

#include <cstdint>
#include <string>
#include <vector>

#include "motor/verificador.h"

// Exported by BLAKE3's dispatcher: lanes of its widest usable back-end
// (16 AVX-512, 8 AVX2, 4 SSE4.1/SSE2, 1 portable).
extern "C" std::size_t blake3_simd_degree(void);

namespace {

// Times each digest over one shared 256 MiB buffer, either in 1 MiB pieces through create, update
// and finalize of a Verificador, or with the library called directly on the whole buffer. Every
// benchmark reports the bytes it hashed, so the rates compare directly, and the gap between the
// two forms is the price of the wrapper and of feeding in pieces.
constexpr std::size_t TAMANHO = std::size_t{256} << 20;
constexpr std::size_t PEDACO = std::size_t{1} << 20;

const std::vector<std::uint8_t>& buffer() {
    // Built once, by the first benchmark that asks. Each one asks before its timing loop, so
    // filling the buffer is not measured.
    static const std::vector<std::uint8_t> dados = [] {
        std::vector<std::uint8_t> d(TAMANHO);
        // The bytes repeat every 251 positions, a prime, so the pattern does not line up with
        // power-of-two blocks: i = 0 gives 7, i = 1 gives 38, i = 8 gives 255 % 251 = 4.
        for (std::size_t i = 0; i < d.size(); ++i)
            d[i] = static_cast<std::uint8_t>((i * 31 + 7) % 251);
        return d;
    }();
    return dados;
}

void Verificador1MiB(benchmark::State& state, motor::Algoritmo algoritmo) {
    const auto& dados = buffer();
    for (auto _ : state) {
        // Made anew in each iteration because finalizing moves it away, so its setup counts in the
        // time.
        motor::Verificador v = motor::criar_verificador(algoritmo);
        // PEDACO divides TAMANHO exactly, giving 256 updates. With a piece size that does not, the
        // last update would read past the end of the buffer.
        for (std::size_t feito = 0; feito < dados.size(); feito += PEDACO)
            motor::atualizar_verificador(v, dados.data() + feito, PEDACO);
        auto digest = motor::finalizar_verificador(std::move(v));
        // Marks the result as used, or the optimizer could drop the hashing that leads to it.
        benchmark::DoNotOptimize(digest.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dados.size()));
}
BENCHMARK_CAPTURE(Verificador1MiB, xxh3, motor::Algoritmo::xxh3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Verificador1MiB, blake3, motor::Algoritmo::blake3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Verificador1MiB, sha256, motor::Algoritmo::sha256)->Unit(benchmark::kMillisecond);

void Xxh3UmaChamada(benchmark::State& state) {
    const auto& dados = buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(XXH3_64bits_dispatch(dados.data(), dados.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dados.size()));
}
BENCHMARK(Xxh3UmaChamada)->Unit(benchmark::kMillisecond);

// The library's plain entry point, built for the SSE2 baseline: what the
// run-time dispatch gains.
void Xxh3UmaChamadaSse2(benchmark::State& state) {
    const auto& dados = buffer();
    for (auto _ : state)
        benchmark::DoNotOptimize(XXH3_64bits(dados.data(), dados.size()));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dados.size()));
}
BENCHMARK(Xxh3UmaChamadaSse2)->Unit(benchmark::kMillisecond);

void Blake3UmaChamada(benchmark::State& state) {
    const auto& dados = buffer();
    for (auto _ : state) {
        blake3_hasher h;
        blake3_hasher_init(&h);
        blake3_hasher_update(&h, dados.data(), dados.size());
        std::uint8_t digest[BLAKE3_OUT_LEN];
        blake3_hasher_finalize(&h, digest, sizeof digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dados.size()));
}
BENCHMARK(Blake3UmaChamada)->Unit(benchmark::kMillisecond);

void Sha256UmaChamada(benchmark::State& state) {
    const auto& dados = buffer();
    // Fetched once outside the loop, so the algorithm lookup is not timed. When it fails, only
    // this benchmark is skipped with an error and the others still run.
    EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    if (md == nullptr) {
        state.SkipWithError("SHA-256 indisponível");
        return;
    }
    for (auto _ : state) {
        std::uint8_t digest[EVP_MAX_MD_SIZE];
        unsigned int tamanho = 0;
        benchmark::DoNotOptimize(
            EVP_Digest(dados.data(), dados.size(), digest, &tamanho, md, nullptr));
        benchmark::DoNotOptimize(digest);
    }
    EVP_MD_free(md);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * dados.size()));
}
BENCHMARK(Sha256UmaChamada)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::AddCustomContext("blake3_simd_degree", std::to_string(blake3_simd_degree()));
    // Takes the flags it knows out of argv, so whatever is left for the next check is a mistake
    // and ends the program before anything runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
