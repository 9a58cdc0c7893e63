// The copy workers: each takes batches of files from the run's channel, waits
// on the job's control before every file, keeps the page's current file up to
// date, copies, rides out a drive that goes away and records the outcome.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "motor/canal.h"
#include "motor/contexto.h"
#include "motor/tipos.h"

namespace motor {

// Every 32nd file a worker starts is shown as the current file (larger files
// always are), so thousands of small files do not contend on that mutex.
inline constexpr std::uint64_t INTERVALO_ARQUIVO_ATUAL = 32;
inline constexpr std::uint64_t LOTE_PADRAO = 64;
// A batch also closes once its files hold this many bytes: a worker copies its
// batch alone, so 64 large files in one batch would leave the other workers
// idle while it works through them. Small files never come near it.
inline constexpr std::uint64_t LOTE_BYTES = std::uint64_t{32} << 20;
// How often a worker waiting for a lost drive probes it itself.
inline constexpr std::chrono::milliseconds INTERVALO_SONDAGEM{100};
// Files of its batch ahead of the one in hand whose reads a worker has
// started, at most this many and, the one in hand included, this many bytes:
// the drive then has many files to read at once instead of one at a time.
// Near a batch's end the worker takes the next one early and starts the
// reads of its first files, so no batch begins by waiting for the drive.
inline constexpr std::size_t PRE_LEITURA_ARQUIVOS = 64;
inline constexpr std::uint64_t PRE_LEITURA_BYTES = std::uint64_t{64} << 20;
// Files re-read from the drive whose write-back a worker keeps in flight
// while it copies the next ones, in two halves: the older half is re-read all
// together once the newer one is full, and those re-reads are collected at
// the next such swap. Fewer when the whole run holds more than
// LIMITE_RELEITURAS, as each holds a descriptor open (two while re-read).
inline constexpr std::size_t JANELA_RELEITURA = 64;
inline constexpr std::uint64_t LIMITE_RELEITURAS = 384;
// Bytes of large files' last blocks a worker leaves in flight while it copies
// the next files, each holding a block buffer: once the newer half holds half
// of them, the older half is waited for, as with the re-reads.
inline constexpr std::uint64_t ESCRITAS_ADIANTE_BYTES = std::uint64_t{16} << 20;

// The body of one worker thread; returns once the channel is closed and empty.
// Throws ErroFatal (blocos.h) when its buffers cannot be allocated: the run
// catches it at the top of the thread and fails as a whole.
//
// A lost drive pauses the job until the drive is back. The progress monitor
// resumes the job when it sees the drive again, but a run that outlives its
// job (conflict copies, retries) has no monitor, so the waiting worker probes
// the drive too and resumes the job itself.
void trabalhador_copia(Receptor<std::vector<ItemCopia>> receptor, ContextoCopia& contexto,
                       ResultadoCompartilhado& resultado);

// Records one outcome in the job's counters and the run's result. Cancelado
// and Desconectado record nothing.
void registrar_resultado(const ResultadoArquivo& desfecho, const ItemCopia& item,
                         Progresso& progresso, ResultadoCompartilhado& resultado);

// Whether a batch of `arquivos` files holding `bytes` is full, at `tamanho`
// files or LOTE_BYTES bytes.
inline bool lote_cheio(std::size_t arquivos, std::uint64_t bytes, std::uint64_t tamanho) {
    return arquivos >= tamanho || bytes >= LOTE_BYTES;
}

// Files per batch: VELKORA_LOTE as read at the first call in the process.
std::uint64_t tamanho_lote();
// The batch size a value of VELKORA_LOTE gives (none: not set): a decimal
// number with at most one leading "+", fitting 64 bits and not 0; anything
// else gives LOTE_PADRAO.
std::uint64_t ler_tamanho_lote(std::optional<std::string_view> valor);

}  // namespace motor
