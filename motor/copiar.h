// Copying one file: what to do about an existing destination, the path the
// bytes go to, the copy itself, metadata, verification and the final name,
// repetition after a mismatch, the source's deletion in move mode, and telling
// a lost drive apart from an ordinary failure.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "motor/buffer_alinhado.h"
#include "motor/contexto.h"
#include "motor/falha.h"
#include "motor/tipos.h"

namespace motor {

// Files up to this size are copied with one read into the worker's buffer;
// larger ones always get a temporary name and the pipelined copy.
inline constexpr std::uint64_t LIMITE_ARQUIVO_PEQUENO = std::uint64_t{1} << 20;
// Destinations of at least this size get their space reserved before the
// first byte is written, so a full drive fails before any writing.
inline constexpr std::uint64_t LIMITE_PREALOCACAO = std::uint64_t{64} << 10;
// Attribute bits carried to a copy: read-only, hidden, system, archive,
// temporary, offline, not-content-indexed.
inline constexpr std::uint32_t MASCARA_ATRIBUTOS = 0x3127;
// Further attempts after a verification mismatch.
inline constexpr std::uint64_t REPETICOES_DIVERGENCIA = 3;

inline constexpr const char* MENSAGEM_PASTA_NO_DESTINO =
    "já existe uma pasta com esse nome no destino";
inline constexpr const char* MENSAGEM_MESMO_ARQUIVO = "origem e destino são o mesmo arquivo";
inline constexpr const char* PREFIXO_ORIGEM_NAO_APAGADA =
    "copiado, mas a origem não pôde ser apagada: ";

// ".vk{processo}-{numero}.tmp", both in lower-case hexadecimal without
// prefix or leading zeros: (0x1234, 0x1a) gives ".vk1234-1a.tmp".
std::string nome_temporario(std::uint32_t processo, std::uint64_t numero);

// Copies `item` and answers its outcome; never throws for a file's sake (only
// ErroFatal when no buffer can be had). `buffer` is the worker's own, of
// LIMITE_ARQUIVO_PEQUENO bytes. `destino_anterior`: the path a lost-drive
// attempt was writing; the new attempt replaces whatever is there.
//
// A copy is verified before it takes its final name, so a failed attempt
// never leaves a partial or unverified file under either name, and an
// existing destination stays as it was. Nor does it take one when the source
// was replaced or changed since it was opened (MENSAGEM_ORIGEM_MUDOU). A name
// found taken at that point, by another item of the run or by anyone, goes
// back to the run's policy, as if this item had come after whatever took it.
ResultadoArquivo copiar_arquivo(const ItemCopia& item, ContextoCopia& contexto,
                                BufferAlinhado& buffer,
                                const std::optional<Caminho>& destino_anterior);

// A file written and waiting for its end: a small one for its re-read from
// the drive, its write-back started, or a large one for its last block's
// write, still in flight. Dropped without concluir_copias, it is discarded
// (once that write is over).
class CopiaPendente {
  public:
    struct Estado;
    explicit CopiaPendente(std::unique_ptr<Estado> estado);
    CopiaPendente(CopiaPendente&&) noexcept;
    CopiaPendente& operator=(CopiaPendente&&) noexcept;
    ~CopiaPendente();

    // The bytes of its write still in flight, each held in a block buffer.
    std::uint64_t bytes_em_escrita() const;
    // Waits for that write, whose buffer goes back to the pool; a failure is
    // the file's answer at its end.
    void terminar_escrita(ContextoCopia& contexto);

  private:
    friend class ConclusaoEmCurso;
    std::unique_ptr<Estado> estado_;
};

// concluir_copias with its re-reads in flight: made, it has waited for each
// file's last write and started the re-reads of the first files that fit
// together in `buffer`, which the caller does not touch until concluir. The
// items and `buffer` outlive it; dropped, it waits for the reads and
// discards the files unnamed.
class ConclusaoEmCurso {
  public:
    ConclusaoEmCurso(const std::vector<const ItemCopia*>& itens,
                     std::vector<CopiaPendente> pendentes, ContextoCopia& contexto,
                     BufferAlinhado& buffer);
    ConclusaoEmCurso(const ConclusaoEmCurso&) = delete;
    ConclusaoEmCurso& operator=(const ConclusaoEmCurso&) = delete;
    ~ConclusaoEmCurso();

    // What concluir_copias answers, in the same order; `buffer` (not the one
    // the reads went into) serves the repetitions after a mismatch.
    std::vector<ResultadoArquivo> concluir(ContextoCopia& contexto, BufferAlinhado& buffer);

  private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// copiar_arquivo in two halves, for a first attempt. A small file that is to
// be re-read from the drive waits for its write-back before it can be; the
// first half then answers once the file is written, with the write-back
// started, and the second, concluir_copias, re-reads many such files with
// their reads in flight together, verifies, names and answers each (in the
// order given, `itens[i]` being the item of `pendentes[i]`), so that a
// worker keeps many files' write-back and re-reads in flight. A file copied
// in blocks, when nothing but its verification and name wait for its bytes,
// answers with its last block's write in flight, which the second half waits
// for first: the worker reads the next files meanwhile. Any other file is
// copied whole by the first half.
std::variant<ResultadoArquivo, CopiaPendente> iniciar_copia(const ItemCopia& item,
                                                            ContextoCopia& contexto,
                                                            BufferAlinhado& buffer);
std::vector<ResultadoArquivo> concluir_copias(const std::vector<const ItemCopia*>& itens,
                                              std::vector<CopiaPendente> pendentes,
                                              ContextoCopia& contexto, BufferAlinhado& buffer);

}  // namespace motor
