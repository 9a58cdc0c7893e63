// The engine's plain records: options, requests, progress, results and the
// items its threads pass to each other.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace motor {

// Native byte path; inside the engine always in long form (caminhos.h).
using Caminho = std::string;
// 100-ns intervals since 1601-01-01 UTC.
using FileTime = std::uint64_t;

// A name of an enum's value as requests, the command line and the page spell it.
template <class E>
struct NomeValor {
    std::string_view nome;
    E valor;
};

// Scans the table in order and returns the value of the first entry whose name equals the text
// byte for byte, so case counts: "copiar" gives Modo::copiar, "Copiar" gives none. An unknown or
// empty name also gives none against the tables below; the caller decides what that means.
template <class E, std::size_t N>
constexpr std::optional<E> valor_do_nome(const NomeValor<E> (&tabela)[N], std::string_view nome) {
    for (const auto& entrada : tabela) {
        if (entrada.nome == nome) return entrada.valor;
    }
    return std::nullopt;
}

enum class Modo : std::uint8_t { copiar = 0, mover = 1, sincronizar = 2 };

inline constexpr NomeValor<Modo> NOMES_MODO[] = {
    {"copiar", Modo::copiar},
    {"mover", Modo::mover},
    {"sincronizar", Modo::sincronizar},
};

enum class SeJaExistir : std::uint8_t {
    perguntar = 0,
    substituir = 1,
    substituirSeMaisNovo = 2,
    pular = 3,
    manterAmbos = 4,
};

inline constexpr NomeValor<SeJaExistir> NOMES_SE_JA_EXISTIR[] = {
    {"perguntar", SeJaExistir::perguntar},
    {"substituir", SeJaExistir::substituir},
    {"substituirSeMaisNovo", SeJaExistir::substituirSeMaisNovo},
    {"pular", SeJaExistir::pular},
    {"manterAmbos", SeJaExistir::manterAmbos},
};

// SEM_VERIFICACAO is spelled "nenhum" in the table below, so its own identifier is not an accepted
// name.
enum class Algoritmo : std::uint8_t { xxh3 = 0, blake3 = 1, sha256 = 2, SEM_VERIFICACAO = 255 };

inline constexpr NomeValor<Algoritmo> NOMES_ALGORITMO[] = {
    {"xxh3", Algoritmo::xxh3},
    {"blake3", Algoritmo::blake3},
    {"sha256", Algoritmo::sha256},
    {"nenhum", Algoritmo::SEM_VERIFICACAO},
};

enum class MotivoPulo : std::uint8_t { identico = 0, jaExistia = 1, filtro = 2 };

// The values index NOMES_TIPO_UNIDADE (unidade.h), so they stay contiguous from 0; a reordered or
// inserted value needs the same change in that array.
enum class TipoUnidade : std::uint8_t {
    NVMe = 0,
    SSD = 1,
    HDD = 2,
    USB = 3,
    Rede = 4,
    Desconhecido = 5,
};

// 1 GiB, 1,073,741,824 bytes; the default of Opcoes::limite_sem_cache.
inline constexpr std::uint64_t LIMITE_SEM_CACHE = 1ull << 30;
inline constexpr std::uint64_t SEM_LIMITE_CACHE = std::numeric_limits<std::uint64_t>::max();

struct Opcoes {
    std::optional<std::uint64_t> paralelos;
    std::optional<std::uint64_t> tamanhoMaximo;
    std::optional<std::uint64_t> bloco;
    std::optional<std::uint64_t> limiteVelocidade;
    std::optional<std::int64_t> retomarDesde;
    std::vector<std::string> ignorarPadroes;
    std::uint64_t limite_sem_cache = LIMITE_SEM_CACHE;
    bool manterDatas = false;
    bool ignorarOcultos = false;
    bool ignorarSistema = false;
    bool discreto = false;
    bool relerDoDisco = false;
    bool repetirDivergencia = false;
    bool copiarPastasVazias = false;
    bool seguirLinks = false;
    bool copiarPermissoes = false;
    Modo modo = Modo::copiar;
    Algoritmo algoritmo = Algoritmo::SEM_VERIFICACAO;
    SeJaExistir seJaExistir = SeJaExistir::perguntar;
};

struct PedidoMotor {
    Opcoes opcoes;
    std::vector<Caminho> origens;
    Caminho destino;
};

struct ParCopia {
    Caminho origem;
    Caminho destino;
};

struct ItemCopia {
    Caminho origem;
    Caminho destino;
    // Bounds the worker's read-ahead and is what a skipped or failed file adds to bytes_sem_copia.
    std::uint64_t tamanho = 0;
    FileTime criacao = 0;
    FileTime acesso = 0;
    FileTime escrita = 0;
    std::uint32_t atributos = 0;
    bool destino_novo = false;
    // Reached through a followed link to a folder: what lies there is not the
    // origin's, and a move copies it and leaves it in place.
    bool por_link = false;
};

struct PastaPendente {
    Caminho origem;
    Caminho destino;
    std::string relativo;
    std::uint64_t profundidade = 0;
    bool destino_novo = false;
    bool por_link = false;
};

struct RegistroPasta {
    Caminho origem;
    Caminho destino;
    FileTime criacao = 0;
    FileTime acesso = 0;
    FileTime escrita = 0;
    std::uint64_t profundidade = 0;
    std::uint32_t atributos = 0;
    bool criada = false;
    // The source folder's permission bits.
    std::uint32_t modo = 0777;
};

struct ItemPulado {
    Caminho caminho;
    MotivoPulo motivo = MotivoPulo::identico;
};

// Doubles as an outcome in ResultadoArquivo. Recording one stores a copy in the live progress and
// another in the result, and moves none of the copied, skipped or error counters.
struct Conflito {
    Caminho origem;
    Caminho destino;
    std::uint64_t tamanho_origem = 0;
    std::uint64_t tamanho_destino = 0;
    FileTime escrita_origem = 0;
    FileTime escrita_destino = 0;
};

struct ErroArquivo {
    Caminho caminho;
    std::string mensagem;
    std::optional<Caminho> destino;
};

struct ArquivoAtual {
    Caminho caminho;
    std::uint64_t tamanho = 0;
    // The job's bytes_copiados when this file was shown. With base 500 and the counter now at 700,
    // 200 bytes were copied since, those of other workers included.
    std::uint64_t base = 0;
};

// Live progress of one job, shared by its engine threads and the application.
struct Progresso {
    // Guards the list below. registrar_resultado releases it before taking the result's mutex, so
    // the two are never held together there.
    std::mutex mutex_conflitos;
    std::vector<Conflito> conflitos_pendentes;

    std::atomic<std::uint64_t> arquivos_encontrados{0};
    std::atomic<std::uint64_t> bytes_encontrados{0};
    std::atomic<std::uint64_t> arquivos_copiados{0};
    // Not raised by registrar_resultado, which adds a file's bytes only to the Resultado field of
    // the same name.
    std::atomic<std::uint64_t> bytes_copiados{0};
    std::atomic<std::uint64_t> arquivos_pulados{0};
    std::atomic<std::uint64_t> erros{0};
    // The sizes of the files that ended skipped or failed: work done that copied nothing.
    std::atomic<std::uint64_t> bytes_sem_copia{0};

    // Workers only try this lock and drop their update when it is taken, so the file shown may lag
    // behind the one being copied.
    std::mutex mutex_arquivo_atual;
    std::optional<ArquivoAtual> arquivo_atual;

    std::mutex mutex_desconectada;
    // Root of the lost drive, set before the job is paused. A waiting worker clears it only while
    // it still holds that worker's own root, so the loss of a second drive is not erased by the
    // return of the first.
    std::optional<Caminho> desconectada;

    std::atomic<bool> enumeracao_concluida{false};
};

// Workers add to it under the mutex of ResultadoCompartilhado, after raising the matching live
// counter, which may therefore run briefly ahead.
struct Resultado {
    std::vector<Caminho> substituidos;
    std::vector<ItemPulado> pulados;
    std::vector<Conflito> conflitos;
    std::vector<ErroArquivo> erros;
    std::chrono::nanoseconds duracao{0};
    std::uint64_t arquivos_copiados = 0;
    std::uint64_t bytes_copiados = 0;
    // Raised only along with arquivos_copiados, for copies whose outcome says they were verified.
    std::uint64_t verificados = 0;
    std::uint64_t renomeados = 0;
    bool cancelada = false;
};

namespace resultado_arquivo {
struct Copiado {
    std::uint64_t bytes = 0;
    bool substituido = false;
    bool verificado = false;
};
struct Pulado {
    MotivoPulo motivo;
};
struct Erro {
    std::string mensagem;
};
// Recorded nowhere: registrar_resultado has no branch for it, and a new alternative without a
// branch would compile and be dropped just as silently.
struct Cancelado {};
// Not a final outcome: the worker waits for the drive at `raiz`, copies the item again passing
// `caminho`, and repeats while the drive is lost again. A cancel during the wait leaves the item
// unrecorded.
struct Desconectado {
    Caminho raiz;
    Caminho caminho;
};
}  // namespace resultado_arquivo

using ResultadoArquivo =
    std::variant<resultado_arquivo::Copiado, resultado_arquivo::Pulado, Conflito,
                 resultado_arquivo::Erro, resultado_arquivo::Cancelado,
                 resultado_arquivo::Desconectado>;

}  // namespace motor
