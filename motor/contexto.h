// What one run of the engine shares among all its threads.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "motor/buffer_alinhado.h"
#include "motor/controle.h"
#include "motor/gravacao.h"
#include "motor/tipos.h"
#include "motor/win/volumes.h"

namespace motor {

// Block buffers of the pipelined copy, kept for the run's next files. Their
// number is fixed by the run's memory budget (capacidade_pool, blocos.h): a
// file that finds too few free waits for them instead of more being made.
struct PoolBuffers {
    explicit PoolBuffers(std::uint64_t tamanho_bloco);
    std::uint64_t bloco;
    std::uint64_t capacidade;
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<BufferAlinhado> livres;
    // Buffers made so far, free or not: never more than `capacidade`.
    std::uint64_t feitos = 0;
    std::uint64_t em_uso = 0;
    // Turns in the order asked, so that a file wanting three buffers is not
    // passed over by files wanting one.
    std::uint64_t proxima_senha = 0;
    std::uint64_t senha_atendida = 0;
    // Files waiting for buffers; read without the mutex by workers holding
    // some outside any file (last blocks still writing), to give them back.
    std::atomic<std::uint64_t> esperando{0};
};

// The run's speed limit, all workers together.
struct Limitador {
    explicit Limitador(std::uint64_t limite)
        : taxa(limite == 0 ? 1.0 : static_cast<double>(limite)),
          inicio(std::chrono::steady_clock::now()) {}
    double taxa;
    // Both changed under the mutex: the start moves on after time spent
    // writing nothing.
    std::mutex mutex;
    std::atomic<std::uint64_t> total{0};
    std::chrono::steady_clock::time_point inicio;
};

// The longest a file a worker holds written waits for its name and count
// while the worker copies the next files: its re-reads go in halves, which
// fill slowly under a speed limit or on a slow drive.
inline constexpr std::chrono::milliseconds ESPERA_NOME{500};

// The run's result while its workers fill it.
struct ResultadoCompartilhado {
    std::mutex mutex;
    Resultado resultado;
};

// Where a new run's temporary-file numbers begin: each run of the process
// counts from a multiple of 2^32 of its own, so two runs writing into one
// folder (a job's conflict copies beside its main run, two jobs) never draw
// the same name.
inline std::uint64_t base_temporarios() {
    static std::atomic<std::uint64_t> execucoes{0};
    return execucoes.fetch_add(1) << 32;
}

struct ContextoCopia {
    ContextoCopia(const Opcoes& opcoes_run, std::uint64_t bloco,
                  std::shared_ptr<Progresso> progresso_job, std::shared_ptr<Controle> controle_job)
        : opcoes(opcoes_run),
          pool(bloco),
          progresso(std::move(progresso_job)),
          controle(std::move(controle_job)),
          montagens(VolumesMontados::ler()) {
        if (opcoes.limiteVelocidade) limitador.emplace(*opcoes.limiteVelocidade);
    }

    std::atomic<std::uint64_t> contador_temporarios{base_temporarios()};
    std::mutex mutex_temporarios;
    std::set<Caminho> temporarios;
    const Opcoes& opcoes;
    PoolBuffers pool;
    std::shared_ptr<Progresso> progresso;
    std::shared_ptr<Controle> controle;
    std::optional<Limitador> limitador;
    // The volumes as the run began: once a drive is gone the live table
    // would place its paths on the mount below it.
    std::optional<VolumesMontados> montagens;
    // Files all workers hold written and waiting for their re-read.
    std::atomic<std::uint64_t> releituras_pendentes{0};
    // The longest such a file waits (ESPERA_NOME; tests shorten it).
    std::chrono::steady_clock::duration espera_nome = ESPERA_NOME;
    // Where the workers hand their finished small files while they run; none
    // when a file is copied on its own.
    GravacaoAtras* gravacao = nullptr;
};

}  // namespace motor
