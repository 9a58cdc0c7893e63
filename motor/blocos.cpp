#include "motor/blocos.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>
#include <new>
#include <thread>
#include <utility>

#include "motor/verificador.h"
#include "motor/win/erros.h"

namespace motor {
namespace {

std::size_t arredondar(std::size_t n) {
    return (n + ALINHAMENTO - 1) / ALINHAMENTO * ALINHAMENTO;
}

// Stops the reader and waits for it on every way out of the writer, so that a
// throw can never leave the thread running against this frame.
class FimDoLeitor {
  public:
    FimDoLeitor(Emissor<BufferAlinhado>& livres, std::thread& leitor)
        : livres_(livres), leitor_(leitor) {}
    FimDoLeitor(const FimDoLeitor&) = delete;
    FimDoLeitor& operator=(const FimDoLeitor&) = delete;
    ~FimDoLeitor() {
        livres_.fechar();
        if (leitor_.joinable()) leitor_.join();
    }

  private:
    Emissor<BufferAlinhado>& livres_;
    std::thread& leitor_;
};

// For each block of `bloco` bytes of the first `tamanho`, whether the cache
// holds all of it.
std::vector<bool> blocos_em_cache(const Arquivo& arquivo, std::uint64_t tamanho,
                                  std::uint64_t bloco) {
    std::vector<bool> em_cache;
    for (std::uint64_t inicio = 0; inicio < tamanho; inicio += bloco) {
        const std::uint64_t n = std::min(bloco, tamanho - inicio);
        em_cache.push_back(arquivo.bytes_em_cache(inicio, n) == n);
    }
    return em_cache;
}

// Blocks of a copy past the cache that stay in it behind the last one written,
// so that the drive always has some to write while the writer waits for older
// ones.
constexpr std::uint64_t BLOCOS_EM_GRAVACAO = 2;

}  // namespace

std::uint64_t tamanho_bloco_efetivo(std::optional<std::uint64_t> bloco, std::uint64_t padrao) {
    if (!bloco || *bloco == 0) return padrao;
    return arredondar(std::min(*bloco, BLOCO_MAXIMO));
}

PoolBuffers::PoolBuffers(std::uint64_t tamanho_bloco)
    : bloco(tamanho_bloco),
      capacidade(capacidade_pool(tamanho_bloco_efetivo(tamanho_bloco, BLOCO_PADRAO))) {}

std::uint64_t capacidade_pool(std::uint64_t bloco) {
    return std::max<std::uint64_t>(BUFFERS_POR_ARQUIVO + 1,
                                   ORCAMENTO_BLOCOS / std::max<std::uint64_t>(bloco, 1));
}

std::size_t buffers_do_arquivo(std::uint64_t tamanho, std::uint64_t bloco) {
    const std::uint64_t blocos = bloco == 0 ? 1 : (tamanho + bloco - 1) / bloco;
    return static_cast<std::size_t>(std::clamp<std::uint64_t>(blocos, 1, BUFFERS_POR_ARQUIVO));
}

namespace {

// Takes `quantos` buffers, which the pool has free or may still make, with its
// lock held, and counts the file's turn. Throws ErroFatal when the heap cannot
// supply one, with what was taken back in the pool.
std::vector<BufferAlinhado> tirar(PoolBuffers& pool, std::size_t quantos) {
    std::vector<BufferAlinhado> buffers;
    try {
        buffers.reserve(quantos);
        while (buffers.size() < quantos) {
            if (pool.livres.empty()) {
                buffers.emplace_back(tamanho_bloco_efetivo(pool.bloco, BLOCO_PADRAO));
                ++pool.feitos;
            } else {
                buffers.push_back(std::move(pool.livres.back()));
                pool.livres.pop_back();
            }
        }
    } catch (const std::bad_alloc&) {
        for (auto& b : buffers)
            pool.livres.push_back(std::move(b));
        throw ErroFatal(MENSAGEM_SEM_MEMORIA);
    }
    ++pool.em_uso;
    return buffers;
}

thread_local std::function<void()>* liberar_da_thread = nullptr;

bool cabem(const PoolBuffers& pool, std::size_t quantos) {
    return pool.em_uso < ARQUIVOS_NO_POOL &&
           pool.livres.size() + (pool.capacidade - pool.feitos) >= quantos;
}

}  // namespace

std::vector<BufferAlinhado> tomar_buffers(PoolBuffers& pool, std::size_t quantos) {
    quantos = std::clamp<std::size_t>(quantos, 1, BUFFERS_POR_ARQUIVO);
    std::unique_lock trava(pool.mutex);
    const std::uint64_t senha = pool.proxima_senha++;
    const auto vez = [&] { return senha == pool.senha_atendida && cabem(pool, quantos); };
    if (!vez() && liberar_da_thread) {
        trava.unlock();
        (*liberar_da_thread)();
        trava.lock();
    }
    if (!vez()) {
        ++pool.esperando;
        pool.cv.wait(trava, vez);
        --pool.esperando;
    }
    // The turn passes on whatever happens, and the next one may be served by
    // what is left.
    ++pool.senha_atendida;
    struct Passar {
        PoolBuffers& pool;
        std::unique_lock<std::mutex>& trava;
        ~Passar() {
            trava.unlock();
            pool.cv.notify_all();
        }
    } passar{pool, trava};
    return tirar(pool, quantos);
}

LiberarAntesDeEsperar::LiberarAntesDeEsperar(std::function<void()> liberar)
    : liberar_(std::move(liberar)) {
    liberar_da_thread = &liberar_;
}

LiberarAntesDeEsperar::~LiberarAntesDeEsperar() {
    liberar_da_thread = nullptr;
}

std::vector<BufferAlinhado> tentar_tomar_buffers(PoolBuffers& pool, std::size_t quantos) {
    quantos = std::clamp<std::size_t>(quantos, 1, BUFFERS_POR_ARQUIVO);
    std::lock_guard trava(pool.mutex);
    // With no turn drawn and not served, taking now passes over nobody.
    if (pool.senha_atendida != pool.proxima_senha || !cabem(pool, quantos)) return {};
    return tirar(pool, quantos);
}

void devolver_buffers(PoolBuffers& pool, std::vector<BufferAlinhado> buffers) {
    {
        std::lock_guard trava(pool.mutex);
        for (auto& b : buffers)
            pool.livres.push_back(std::move(b));
        --pool.em_uso;
    }
    pool.cv.notify_all();
}

std::variant<LeituraConcluida, FalhaArquivo> ler_blocos(
    Arquivo& origem, Receptor<BufferAlinhado> livres, Emissor<BlocoLido> cheios,
    std::uint64_t tamanho, Algoritmo algoritmo, bool discreto,
    const std::optional<std::vector<bool>>& em_cache) {
    if (discreto) modo_segundo_plano();
    std::optional<Verificador> verificador;
    if (algoritmo != Algoritmo::SEM_VERIFICACAO) verificador.emplace(criar_verificador(algoritmo));

    std::uint64_t total = 0;
    // The run of source blocks that leave the cache begins after the last
    // block that stays.
    std::uint64_t inicio_descarte = 0;
    while (auto recebido = livres.receber()) {
        BufferAlinhado buffer = std::move(*recebido);
        auto lidos = origem.ler(buffer.dados(), buffer.tamanho());
        if (!lidos) {
            cheios.enviar({std::move(buffer), 0});
            return falha_sistema(lidos.erro());
        }
        const std::size_t n = *lidos;
        if (verificador) atualizar_verificador(*verificador, buffer.dados(), n);
        if (em_cache) {
            const std::uint64_t i = total / buffer.tamanho();
            if (i < em_cache->size() && (*em_cache)[i]) {
                inicio_descarte = total + n;
            } else {
                origem.descartar_cache(inicio_descarte, total + n - inicio_descarte);
            }
        }
        total += n;
        const bool fim = n < buffer.tamanho();
        // With the writer gone the buffer is simply released.
        cheios.enviar({std::move(buffer), n});
        if (fim || total >= tamanho) break;
    }
    LeituraConcluida concluida{std::nullopt, total};
    if (verificador) concluida.digest = finalizar_verificador(std::move(*verificador));
    return concluida;
}

Resposta<void> concluir_escrita(EscritaAdiada& adiada, Arquivo& destino, PoolBuffers& pool) {
    auto r = adiada.escrita.concluir();
    if (r) destino.iniciar_gravacao(adiada.inicio, adiada.bytes);
    {
        std::lock_guard trava(pool.mutex);
        pool.livres.push_back(std::move(adiada.buffer));
    }
    pool.cv.notify_all();
    return r;
}

namespace {

// The writer's side of a block copy, on the worker's thread: each block read
// is written (in pieces under a speed limit), streamed to the drive, and past
// the cache dropped behind the writes; the last one may be left in flight.
class Escritor {
  public:
    Escritor(Arquivo& destino, std::uint64_t tamanho, bool sem_cache, bool adiar_ultimo,
             ContextoCopia& contexto)
        : destino_(destino),
          tamanho_(tamanho),
          sem_cache_(sem_cache),
          contexto_(contexto),
          // Under a speed limit a block goes out in pieces, each counted and
          // held back on its own: bytes then flow at the limit instead of a
          // whole block in one burst and a long pause, which the progress
          // would show as a speed far above the limit falling to nothing.
          passo_(contexto.limitador ? passo_limitado(contexto.limitador->taxa)
                                    : std::numeric_limits<std::size_t>::max()),
          adiar_(adiar_ultimo && !sem_cache && !contexto.limitador) {}

    bool parou() const { return cancelado_ || falha_.has_value(); }
    bool cancelado() const { return cancelado_; }
    const std::optional<FalhaArquivo>& falha() const { return falha_; }
    std::optional<EscritaAdiada>& adiada() { return adiada_; }

    // Where a block's buffer goes once it is written.
    enum class Buffer : std::uint8_t {
        ao_leitor,  // back for the next read
        em_voo,     // it holds the last block's write, left in flight
        parado,     // the copy stopped: back to the caller
    };

    Buffer escrever(BlocoLido& bloco) {
        // The last block: the reader needs no buffer any more.
        if (adiar_ && escrito_ + bloco.bytes == tamanho_) return adiar(bloco);
        for (std::size_t feito = 0; feito < bloco.bytes;) {
            if (!contexto_.controle->aguardar()) {
                cancelado_ = true;
                return Buffer::parado;
            }
            const std::size_t n = std::min(passo_, bloco.bytes - feito);
            std::uint8_t* dados = bloco.buffer.dados() + feito;
            std::size_t setores = n;
            if (destino_.sem_cache()) {
                // The file's last sector: zeros after its end, cut off afterwards.
                setores = static_cast<std::size_t>(
                    std::min<std::uint64_t>(em_setores(n), bloco.buffer.tamanho() - feito));
                std::fill(dados + n, dados + setores, 0);
            }
            if (auto escrita = gravar(dados, n, setores, bloco.buffer.tamanho()); !escrita) {
                falha_ = falha_sistema(escrita.erro());
                return Buffer::parado;
            }
            feito += n;
            contexto_.progresso->bytes_copiados += n;
            if (contexto_.limitador)
                limitar_velocidade(*contexto_.limitador, n, *contexto_.controle);
        }
        return Buffer::ao_leitor;
    }

    // Past the cache, the destination bytes before `fim` are on the drive and
    // out of the cache.
    Resposta<void> descartar_ate(std::uint64_t fim) {
        if (auto r = destino_.aguardar_gravacao(descartado_, fim - descartado_); !r) return r;
        destino_.descartar_cache(0, fim);
        descartado_ = fim;
        return {};
    }

    std::uint64_t escrito() const { return escrito_; }

  private:
    // The last block's write started and left in flight, unless the copy
    // was cancelled first.
    Buffer adiar(BlocoLido& bloco) {
        if (!contexto_.controle->aguardar()) {
            cancelado_ = true;
            return Buffer::parado;
        }
        const std::size_t n = bloco.bytes;
        adiada_.emplace(EscritaAdiada{std::move(bloco.buffer), {}, escrito_, n});
        adiada_->escrita = destino_.iniciar_escrita(escrito_, adiada_->buffer.dados(), n);
        escrito_ += n;
        contexto_.progresso->bytes_copiados += n;
        return Buffer::em_voo;
    }

    // `bytes` of the block, written as `escrita` (whole sectors, unbuffered).
    Resposta<void> gravar(const std::uint8_t* dados, std::size_t bytes, std::size_t escrita,
                          std::size_t bloco) {
        if (auto r = destino_.escrever_tudo(dados, escrita); !r) return r;
        // Each block heads for the drive at once, so a large copy streams
        // out instead of leaving the drive all of it to write at the end.
        destino_.iniciar_gravacao(escrito_, bytes);
        escrito_ += bytes;
        const std::uint64_t atras = BLOCOS_EM_GRAVACAO * bloco;
        if (!sem_cache_ || escrito_ - descartado_ <= atras) return {};
        return descartar_ate(escrito_ - atras);
    }

    Arquivo& destino_;
    std::uint64_t tamanho_;
    bool sem_cache_;
    ContextoCopia& contexto_;
    std::size_t passo_;
    bool adiar_;
    std::uint64_t escrito_ = 0;
    std::uint64_t descartado_ = 0;
    bool cancelado_ = false;
    std::optional<FalhaArquivo> falha_;
    std::optional<EscritaAdiada> adiada_;
};

}  // namespace

DesfechoBlocos copiar_em_blocos(Arquivo& origem, Arquivo& destino, std::uint64_t tamanho,
                                bool sem_cache, Algoritmo algoritmo,
                                std::vector<BufferAlinhado>& buffers, ContextoCopia& contexto,
                                bool adiar_ultimo) {
    // Taken before the first read, whose read-ahead brings in the next blocks.
    std::optional<std::vector<bool>> em_cache;
    if (sem_cache && !buffers.empty()) {
        em_cache = blocos_em_cache(origem, tamanho, buffers.front().tamanho());
    }
    auto [envio_livres, livres] = criar_canal<BufferAlinhado>(buffers.size());
    auto [envio_cheios, cheios] = criar_canal<BlocoLido>(buffers.size());
    for (auto& b : buffers)
        envio_livres.enviar(std::move(b));
    buffers.clear();
    auto recolher = [&, &livres = livres] {
        while (auto b = livres.tentar_receber())
            buffers.push_back(std::move(*b));
    };

    std::optional<std::variant<LeituraConcluida, FalhaArquivo>> leitura;
    bool leitor_falhou = false;
    std::thread leitor;
    try {
        leitor = std::thread([&, receptor = livres, emissor = std::move(envio_cheios)]() mutable {
            try {
                leitura = ler_blocos(origem, std::move(receptor), std::move(emissor), tamanho,
                                     algoritmo, contexto.opcoes.discreto, em_cache);
            } catch (...) {
                leitor_falhou = true;
            }
        });
    } catch (...) {
        recolher();
        throw;
    }

    Escritor escritor(destino, tamanho, sem_cache, adiar_ultimo, contexto);
    {
        FimDoLeitor fim(envio_livres, leitor);
        while (auto bloco = cheios.receber()) {
            if (escritor.parou()) {
                buffers.push_back(std::move(bloco->buffer));
                continue;
            }
            if (bloco->bytes == 0) {
                envio_livres.enviar(std::move(bloco->buffer));
                continue;
            }
            switch (escritor.escrever(*bloco)) {
                case Escritor::Buffer::ao_leitor:
                    envio_livres.enviar(std::move(bloco->buffer));
                    break;
                case Escritor::Buffer::em_voo:
                    break;
                case Escritor::Buffer::parado:
                    buffers.push_back(std::move(bloco->buffer));
                    envio_livres.fechar();
                    break;
            }
        }
    }
    recolher();

    if (escritor.falha()) return *escritor.falha();
    if (escritor.cancelado()) return blocos::Cancelado{};
    if (leitor_falhou || !leitura) return FalhaArquivo{Motivo::leitura_interrompida};
    if (auto* falha = std::get_if<FalhaArquivo>(&*leitura)) return *falha;
    auto& concluida = std::get<LeituraConcluida>(*leitura);
    if (concluida.total != tamanho) return FalhaArquivo{Motivo::tamanho_mudou};
    if (sem_cache) {
        if (auto r = escritor.descartar_ate(escritor.escrito()); !r) return falha_sistema(r.erro());
    }
    return blocos::Copiado{std::move(concluida.digest), std::move(escritor.adiada())};
}

std::size_t passo_limitado(double taxa) {
    const double alvo = taxa * std::chrono::duration<double>(PASSO_LIMITE).count();
    const double paginas = std::floor(alvo / static_cast<double>(PAGINA_LIMITE));
    // Compared as doubles: a huge rate must not overflow the conversion.
    if (!(paginas < static_cast<double>(BLOCO_MAXIMO / PAGINA_LIMITE))) return BLOCO_MAXIMO;
    return std::max<std::size_t>(1, static_cast<std::size_t>(paginas)) * PAGINA_LIMITE;
}

std::chrono::nanoseconds espera_limite(std::uint64_t total, double taxa,
                                       std::chrono::nanoseconds decorrido) {
    using segundos = std::chrono::duration<double>;
    const double resta =
        static_cast<double>(total) / taxa - std::chrono::duration_cast<segundos>(decorrido).count();
    if (!(resta > 0)) return std::chrono::nanoseconds{0};
    if (resta >= std::chrono::duration_cast<segundos>(FATIA_LIMITE).count()) return FATIA_LIMITE;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(segundos(resta));
}

std::chrono::steady_clock::time_point inicio_limitado(std::chrono::steady_clock::time_point inicio,
                                                      std::uint64_t total, double taxa,
                                                      std::chrono::steady_clock::time_point agora) {
    using segundos = std::chrono::duration<double>;
    const double atraso = segundos(agora - inicio).count() - static_cast<double>(total) / taxa -
                          segundos(PASSO_LIMITE).count();
    if (!(atraso > 0)) return inicio;
    return inicio +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(segundos(atraso));
}

void limitar_velocidade(Limitador& limitador, std::uint64_t n, Controle& controle) {
    std::uint64_t total = 0;
    std::chrono::steady_clock::time_point inicio;
    {
        std::lock_guard trava(limitador.mutex);
        limitador.inicio = inicio_limitado(limitador.inicio, limitador.total, limitador.taxa,
                                           std::chrono::steady_clock::now());
        total = limitador.total += n;
        inicio = limitador.inicio;
    }
    for (;;) {
        const auto agora = std::chrono::steady_clock::now();
        const auto decorrido =
            agora > inicio ? agora - inicio : std::chrono::steady_clock::duration{0};
        const auto espera = espera_limite(
            total, limitador.taxa, std::chrono::duration_cast<std::chrono::nanoseconds>(decorrido));
        if (espera == std::chrono::nanoseconds{0}) return;
        if (!controle.dormir_ate(agora + espera)) return;
    }
}

}  // namespace motor
