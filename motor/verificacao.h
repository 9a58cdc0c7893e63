// The re-read that verifies a copy against the digest of its source.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "motor/buffer_alinhado.h"
#include "motor/contexto.h"
#include "motor/falha.h"
#include "motor/tipos.h"
#include "motor/win/win.h"

namespace motor {

// The size of each read of the re-read: the worker's buffer.
inline constexpr std::size_t LEITURA_VERIFICACAO = std::size_t{1} << 20;
// Pool buffers a re-read in blocks takes: one being read, one being hashed.
inline constexpr std::size_t BUFFERS_RELEITURA = 2;

// Reads the whole file at `caminho` (whatever name it has at the moment: the
// copy is verified before it takes its final name) into `buffer`, of at least
// LEITURA_VERIFICACAO bytes, and compares its digest with the source's.
// `reler_do_disco` bypasses the cache the copy has just filled (O_DIRECT).
// `sem_cache`: the file was copied past the cache, and what the re-read
// brings into it leaves it once read. `algoritmo` is not SEM_VERIFICACAO.
// Failures: the system's, at the verification step, when the file cannot be
// opened or read; Motivo::divergencia when the digests differ.
Resposta<void, FalhaArquivo> verificar_destino(const Caminho& caminho, Algoritmo algoritmo,
                                               bool reler_do_disco, bool sem_cache,
                                               BufferAlinhado& buffer,
                                               const std::vector<std::uint8_t>& digest_origem);

// The same for the file `copia` has open, opened again through it: a file
// without a name yet is reached only so. `pool`, for a large file re-read
// from the drive: when it has BUFFERS_RELEITURA buffers free at once, the
// file is read in blocks of their size, a reader thread keeping the next
// block's read in flight while this thread hashes the one in hand, so that
// the drive is not left idle by the hash nor by reads of 1 MiB one at a time.
// `discreto`: that thread runs in background mode.
Resposta<void, FalhaArquivo> verificar_destino(const Arquivo& copia, Algoritmo algoritmo,
                                               bool reler_do_disco, bool sem_cache,
                                               BufferAlinhado& buffer,
                                               const std::vector<std::uint8_t>& digest_origem,
                                               PoolBuffers* pool = nullptr, bool discreto = false);

// One file of verificar_em_lote: the copy `copia` has open, of `tamanho`
// bytes as copied, and its source's digest.
struct Releitura {
    const Arquivo* copia = nullptr;
    std::uint64_t tamanho = 0;
    const std::vector<std::uint8_t>* digest_origem = nullptr;
    // What verificar_destino would answer for it, once done.
    std::optional<Resposta<void, FalhaArquivo>> resposta = std::nullopt;
};

// verificar_destino of the copies' handles, without `sem_cache`, for many
// files at once: as many as fit together in `buffer` have their reads in
// flight together (Arquivo::ler_em_lote), so that a drive re-reading small
// files works on many at a time. A file too large to share the buffer is
// verified alone, in `pool`'s blocks as verificar_destino says.
void verificar_em_lote(std::vector<Releitura>& releituras, Algoritmo algoritmo, bool reler_do_disco,
                       BufferAlinhado& buffer, PoolBuffers* pool = nullptr, bool discreto = false);

// verificar_em_lote in two halves: once made, the reads of the first files
// that fit together in `buffer` are in flight, and concluir waits for them,
// compares, and verifies the rest as verificar_em_lote does. `releituras`
// and `buffer` must outlive it, untouched meanwhile; dropped, it concludes.
class VerificacaoEmCurso {
  public:
    VerificacaoEmCurso(std::vector<Releitura>& releituras, Algoritmo algoritmo, bool reler_do_disco,
                       BufferAlinhado& buffer, PoolBuffers* pool = nullptr, bool discreto = false);
    VerificacaoEmCurso(const VerificacaoEmCurso&) = delete;
    VerificacaoEmCurso& operator=(const VerificacaoEmCurso&) = delete;
    ~VerificacaoEmCurso() { concluir(); }

    // Every entry holds its answer once this returns.
    void concluir();

  private:
    // Opens the next files that fit together and starts their reads; those
    // that cannot share the buffer, or be opened, are answered meanwhile.
    void iniciar_grupo();
    // Waits for the group's reads and answers each of its files.
    void responder_grupo();

    std::vector<Releitura>& releituras_;
    Algoritmo algoritmo_;
    bool reler_do_disco_;
    BufferAlinhado& buffer_;
    PoolBuffers* pool_;
    bool discreto_;
    std::size_t proxima_ = 0;
    std::vector<Releitura*> grupo_;
    std::vector<Arquivo> arquivos_;
    std::vector<Arquivo::Leitura> leituras_;
    LeiturasEmCurso em_curso_;
    bool concluida_ = false;
};

// The same re-read through the copy's own handle, opened for reading as well,
// from the file's start: a file that is not re-read from the drive needs no
// second open, as the cache both would read from is the same.
Resposta<void, FalhaArquivo> verificar_aberto(Arquivo& arquivo, Algoritmo algoritmo,
                                              BufferAlinhado& buffer,
                                              const std::vector<std::uint8_t>& digest_origem);

}  // namespace motor
