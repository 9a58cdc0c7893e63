// The walk of a run's origin folders: several threads share one folder queue,
// create each destination folder as they meet it, and hand the files they find
// to the copy workers in batches. Patterns, hidden and system entries and
// folder links are decided here; everything about one file is the copy's.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "motor/canal.h"
#include "motor/controle.h"
#include "motor/fila.h"
#include "motor/padroes.h"
#include "motor/tipos.h"
#include "motor/win/volumes.h"
#include "motor/win/win.h"

namespace motor {

// Files of one folder for one worker: the channel carries batches, not files.
using Lote = std::vector<ItemCopia>;

inline constexpr std::chrono::milliseconds ESPERA_FILA_PASTAS{2};
inline constexpr std::string_view MENSAGEM_LINK_NO_DESTINO =
    "o destino tem um link no lugar desta pasta";
// Links to folders are followed from folders above this depth only.
inline constexpr std::uint64_t PROFUNDIDADE_LINKS = 64;
// Entries a folder's walk takes from its listing at a time, their metadata
// read from the drive together.
inline constexpr std::size_t ENTRADAS_POR_BLOCO = 256;

// A folder's identity, whatever path leads to it.
struct IdPasta {
    std::uint64_t dispositivo = 0;
    std::uint64_t inode = 0;
    friend bool operator==(const IdPasta&, const IdPasta&) = default;
};

inline IdPasta id_pasta(const Informacao& info) {
    return {info.dispositivo, info.inode};
}

// The folders from an origin down to a queued folder, shared by its subfolders:
// a followed link that leads to one of them would walk in a circle.
struct Ancestral {
    IdPasta id;
    std::shared_ptr<const Ancestral> pai;
};

struct PastaNaFila {
    PastaPendente pasta;
    std::shared_ptr<const Ancestral> ancestrais;  // this folder first
};

// What the walk passes over below the origins.
struct Filtros {
    std::vector<Padrao> padroes;
    bool ignorarOcultos = false;
    bool ignorarSistema = false;
};

// True when an entry is passed over, with everything below it for a folder.
// `relativo` is the entry's path below its origin, needed only with patterns.
bool ignorada(const Filtros& filtros, std::string_view nome, std::string_view relativo,
              std::uint32_t atributos);

// Whether copying the tree below `origem` file by file would leave something
// of it behind: an entry the filters pass over, or a file above `tamanho_maximo`.
// A move then cannot take the origin whole with one rename.
bool filtros_deixam_algo(const Caminho& origem, const Filtros& filtros,
                         std::optional<std::uint64_t> tamanho_maximo);

// What the enumeration threads of one run share.
struct ContextoEnumeracao {
    ContextoEnumeracao(Filtros filtros_run, const Opcoes& opcoes, std::uint64_t lote,
                       std::shared_ptr<Progresso> progresso_job,
                       std::shared_ptr<Controle> controle_job, Emissor<Lote> emissor)
        : filtros(std::move(filtros_run)),
          discreto(opcoes.discreto),
          seguirLinks(opcoes.seguirLinks),
          tamanho_lote(lote == 0 ? 1 : lote),
          progresso(std::move(progresso_job)),
          controle(std::move(controle_job)),
          lotes(std::move(emissor)) {}

    const Filtros filtros;
    const bool discreto;
    const bool seguirLinks;
    const std::uint64_t tamanho_lote;
    FilaSemLimite<PastaNaFila> fila;
    // Folders queued or being listed; the walk is over when it reaches 0.
    std::atomic<std::uint64_t> pastas_pendentes{0};
    std::shared_ptr<Progresso> progresso;
    std::shared_ptr<Controle> controle;
    Emissor<Lote> lotes;
    // The run's destination folder: a link leading there is never walked, or
    // the copy would feed itself.
    std::optional<IdPasta> destino;
    // The volumes as the run began, for telling a lost drive (may be null).
    const VolumesMontados* montagens = nullptr;

    std::mutex mutex_registros;
    std::vector<RegistroPasta> registros;
    // The links to folders the walk followed in the origins' own trees (not
    // those met below another followed link), with their copies.
    std::vector<PastaPendente> links;
    std::mutex mutex_erros;
    std::vector<ErroArquivo> erros;
};

// Queues an origin folder (depth 0). Call for every origin before the threads start.
void enfileirar_origem(ContextoEnumeracao& contexto, PastaPendente pasta, IdPasta id);

// The body of one enumeration thread; returns when no folder is queued or
// being listed.
void enumerar_pastas(ContextoEnumeracao& contexto);

// After a failed call on `caminho`: true when its drive was gone and the job
// has been resumed (repeat the call once); false when no drive is known for
// the path, the drive is there, or the job was cancelled while waiting.
bool aguardar_origem(const Caminho& caminho, Progresso& progresso, Controle& controle,
                     const VolumesMontados* montagens);

// One folder level below the run's destination: true when made, false when a
// folder was already there; otherwise the text of the failure. A link in its
// place is never gone through (MENSAGEM_LINK_NO_DESTINO): what the copy put
// inside would land wherever the link leads, outside the destination.
// `modo`: the source folder's permission bits, which a folder made here
// keeps (less the umask), its owner's always given meanwhile so that the
// copy can fill it (concluir_modo_pasta takes away what the source lacks).
Resposta<bool, std::string> criar_pasta_destino(const Caminho& caminho, std::uint32_t modo = 0777);

// Takes from a folder made by criar_pasta_destino the owner's bits its source
// lacks. Failures are ignored, as the folders' times are.
void concluir_modo_pasta(const RegistroPasta& registro);

}  // namespace motor
