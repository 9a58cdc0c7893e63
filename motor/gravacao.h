// Write-back of the files a run finished, off its workers.
#pragma once

#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "motor/canal.h"
#include "motor/win/win.h"

namespace motor {

// Files handed over and not yet taken: each holds a descriptor open.
inline constexpr std::size_t CAPACIDADE_GRAVACAO = 64;

// Starting a small file's write-back costs a worker about as much as writing
// it. Handed over here (a file a worker is done with, or a second handle on
// one that waits for its re-read from the drive), the workers go on with the
// next files while these threads start each one's write-back and close it,
// so the copy is on the drive soon after its end instead of all of it
// waiting in the cache.
class GravacaoAtras {
  public:
    // Up to `threads` threads, in background mode when `discreto`. Those that
    // cannot start leave their share to entregar's caller.
    GravacaoAtras(std::uint64_t threads, bool discreto);
    GravacaoAtras(const GravacaoAtras&) = delete;
    GravacaoAtras& operator=(const GravacaoAtras&) = delete;
    ~GravacaoAtras() { terminar(); }

    // Starts writing back the first `tamanho` bytes of the finished
    // `arquivo` and closes it, in one of the threads when there is one.
    void entregar(Arquivo arquivo, std::uint64_t tamanho);

    // Every file handed over is closed when this returns.
    void terminar();

  private:
    struct Entregue {
        Arquivo arquivo;
        std::uint64_t tamanho = 0;
    };

    std::optional<Emissor<Entregue>> emissor_;
    std::vector<std::thread> threads_;
};

}  // namespace motor
