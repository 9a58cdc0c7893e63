// Pipelined copy of one large file: a reader thread fills block buffers from
// the source while the worker writes the filled ones, hashing on the way. The
// buffers come from the run's pool and the writes obey the run's speed limit
// and the job's pause and cancel.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "motor/buffer_alinhado.h"
#include "motor/canal.h"
#include "motor/contexto.h"
#include "motor/controle.h"
#include "motor/falha.h"
#include "motor/tipos.h"
#include "motor/win/win.h"

namespace motor {

inline constexpr std::uint64_t BLOCO_PADRAO = std::uint64_t{4} << 20;
inline constexpr std::uint64_t BLOCO_MAXIMO = std::uint64_t{64} << 20;
inline constexpr std::size_t BUFFERS_POR_ARQUIVO = 3;
inline constexpr std::uint64_t ARQUIVOS_NO_POOL = 4;
// The bytes a run's block buffers may take together, whatever its workers,
// so that a run stays within about 64 MiB beside its workers' own buffers. A
// block so large that four exceed it gets four: the three one file needs and
// one more, which a worker may hold in a last block still writing while it
// waits for another file's (a repetition after a mismatch).
inline constexpr std::uint64_t ORCAMENTO_BLOCOS = std::uint64_t{32} << 20;

// A failure that ends the whole run, not one file.
struct ErroFatal : std::runtime_error {
    using std::runtime_error::runtime_error;
};
inline constexpr const char* MENSAGEM_SEM_MEMORIA = "sem memória para o buffer de cópia";

// The block size a run works with: none or 0 take `padrao`; any other size is
// raised to a multiple of 4096 and held to BLOCO_MAXIMO, so that one block is
// one read and one write and twelve of them fit in memory.
std::uint64_t tamanho_bloco_efetivo(std::optional<std::uint64_t> bloco, std::uint64_t padrao);

// How many buffers of `bloco` bytes the budget holds: at least BUFFERS_POR_ARQUIVO + 1.
std::uint64_t capacidade_pool(std::uint64_t bloco);

// The buffers a file of `tamanho` bytes takes: one a block, at most
// BUFFERS_POR_ARQUIVO (a file of one block is read in one go and needs no
// second one).
std::size_t buffers_do_arquivo(std::uint64_t tamanho, std::uint64_t bloco);

// Waits for a turn (at most ARQUIVOS_NO_POOL files hold buffers at once, and
// turns go in the order asked) until `quantos` buffers are free or can still
// be made within the pool's capacity, and takes them, reusing free ones.
// Throws ErroFatal when the heap cannot supply one; the turn is then not held.
std::vector<BufferAlinhado> tomar_buffers(PoolBuffers& pool,
                                          std::size_t quantos = BUFFERS_POR_ARQUIVO);
// Gives back what the file took and frees its turn for a waiting file.
void devolver_buffers(PoolBuffers& pool, std::vector<BufferAlinhado> buffers);
// While it lives, what the thread that made it does to give back the pool
// buffers it holds outside any file (last blocks still writing) when it is
// about to wait for the pool in tomar_buffers: a thread waiting while holding
// some could wait for its own.
class LiberarAntesDeEsperar {
  public:
    explicit LiberarAntesDeEsperar(std::function<void()> liberar);
    LiberarAntesDeEsperar(const LiberarAntesDeEsperar&) = delete;
    LiberarAntesDeEsperar& operator=(const LiberarAntesDeEsperar&) = delete;
    ~LiberarAntesDeEsperar();

  private:
    std::function<void()> liberar_;
};

// tomar_buffers only when it would not wait: nothing when no turn is free now,
// too few buffers are, or another file waits. Given back with devolver_buffers.
std::vector<BufferAlinhado> tentar_tomar_buffers(PoolBuffers& pool, std::size_t quantos);

// The last block of a copy with its write still in flight, from its buffer.
struct EscritaAdiada {
    BufferAlinhado buffer;
    EscritaEmCurso escrita;  // after the buffer: it waits before the buffer goes
    std::uint64_t inicio = 0;
    std::size_t bytes = 0;
};
// Waits for the write and answers it; once written, the block heads for the
// drive as the others did. The buffer goes back to the pool either way, for
// any file waiting for one.
Resposta<void> concluir_escrita(EscritaAdiada& adiada, Arquivo& destino, PoolBuffers& pool);

namespace blocos {
struct Copiado {
    // None when not verifying.
    std::optional<std::vector<std::uint8_t>> digest;
    // With `adiar_ultimo`, the last block when its write was left in flight.
    std::optional<EscritaAdiada> adiada = std::nullopt;
};
struct Cancelado {};
}  // namespace blocos
using DesfechoBlocos = std::variant<blocos::Copiado, blocos::Cancelado, FalhaArquivo>;

// Copies `tamanho` bytes (the size the walk found) from `origem` to
// `destino`, both open, which it leaves open. `sem_cache`: the copy goes past
// the page cache. Both handles are buffered, so the kernel keeps streaming the
// writes, but the cache never holds more than a few blocks of the file: each
// block is written back and dropped two blocks behind the last one written,
// the rest before this returns, and a source block leaves the cache once read
// unless the cache held it before the copy. `buffers` are moved into the
// pipeline and are all back in it when this returns, also when it throws (a
// reader thread that cannot be started). Returns only after the reader thread
// has ended. `adiar_ultimo`: the last block's write may still be in flight on
// success (Copiado::adiada, its buffer then not among `buffers`), so that the
// caller goes on with other files while the kernel writes it; never past the
// cache or under a speed limit.
DesfechoBlocos copiar_em_blocos(Arquivo& origem, Arquivo& destino, std::uint64_t tamanho,
                                bool sem_cache, Algoritmo algoritmo,
                                std::vector<BufferAlinhado>& buffers, ContextoCopia& contexto,
                                bool adiar_ultimo = false);

// A filled buffer on its way from the reader to the writer.
struct BlocoLido {
    BufferAlinhado buffer;
    std::size_t bytes = 0;
};

struct LeituraConcluida {
    std::optional<std::vector<std::uint8_t>> digest;
    std::uint64_t total = 0;
};

// The reader: fills each empty buffer it receives with the next bytes of the
// source and passes it on, until a short read, `tamanho` bytes, a failure
// (answered as such), or no empty buffer can come any more.
// `em_cache`, for a copy past the cache: for each block of the buffers' size,
// whether the cache held all of it before the copy; the others are dropped
// from the cache once read. None keeps everything read in the cache.
std::variant<LeituraConcluida, FalhaArquivo> ler_blocos(
    Arquivo& origem, Receptor<BufferAlinhado> livres, Emissor<BlocoLido> cheios,
    std::uint64_t tamanho, Algoritmo algoritmo, bool discreto,
    const std::optional<std::vector<bool>>& em_cache);

// The longest single sleep of the speed limit; a longer wait is slept in
// slices, so no deadline ever overflows the clock.
inline constexpr std::chrono::nanoseconds FATIA_LIMITE = std::chrono::hours(1);

// Under a speed limit a block is written and counted in pieces of about
// PASSO_LIMITE's worth of bytes at the rate: whole pages (unbuffered writes
// need them), at least one, at most BLOCO_MAXIMO.
inline constexpr std::chrono::milliseconds PASSO_LIMITE{50};
inline constexpr std::size_t PAGINA_LIMITE = 4096;
std::size_t passo_limitado(double taxa);

// How long a run that has counted `total` bytes at `taxa` bytes per second,
// `decorrido` after its start, must still wait: zero when it is not ahead,
// never more than FATIA_LIMITE.
std::chrono::nanoseconds espera_limite(std::uint64_t total, double taxa,
                                       std::chrono::nanoseconds decorrido);

// The start a limiter reckons from at `agora`, having counted `total` bytes at
// `taxa` since `inicio`: of the time it fell behind its schedule (a pause, a
// wait for the drive or for a decision, the walk) all but one PASSO_LIMITE is
// dropped, so that it earns no burst above the rate from it.
std::chrono::steady_clock::time_point inicio_limitado(std::chrono::steady_clock::time_point inicio,
                                                      std::uint64_t total, double taxa,
                                                      std::chrono::steady_clock::time_point agora);

// Counts `n` bytes just written and holds the caller back until the run's
// average since the limiter's start (inicio_limitado) is within its rate.
// Wakes at once when the job is cancelled.
void limitar_velocidade(Limitador& limitador, std::uint64_t n, Controle& controle);

}  // namespace motor
