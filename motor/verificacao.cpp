#include "motor/verificacao.h"

#include <limits>
#include <stdexcept>
#include <thread>

#include "motor/blocos.h"
#include "motor/verificador.h"
#include "motor/win/erros.h"

namespace motor {
namespace {

FalhaArquivo falha_verificacao(const ErroWindows& erro) {
    return falha_sistema(erro, Etapa::verificacao);
}

const FalhaArquivo DIVERGENCIA{Motivo::divergencia};

// A shorter buffer would be overrun by reler's reads of 1 MiB, so it is refused as a caller's
// error, by exception and not as an answer about the file.
void exigir_buffer(const BufferAlinhado& buffer) {
    if (buffer.tamanho() < LEITURA_VERIFICACAO) {
        throw std::invalid_argument("verificar_destino: buffer menor que a leitura");
    }
}

// The copy's own handle may still be open for writing, renaming and deleting:
// Windows refuses a second open that does not share all three with it.
Abertura abertura_releitura(bool reler_do_disco) {
    return {.compartilhar = COMPARTILHAR_TUDO,
            .sequencial = true,
            .sem_cache = reler_do_disco,
            .sem_atime = true};
}

// Digests `arquivo` from where it stands to its end and compares.
Resposta<void, FalhaArquivo> reler(Arquivo& arquivo, Algoritmo algoritmo, bool sem_cache,
                                   BufferAlinhado& buffer,
                                   const std::vector<std::uint8_t>& digest_origem) {
    Verificador verificador = criar_verificador(algoritmo);
    std::uint64_t lido = 0;
    for (;;) {
        auto lidos = arquivo.ler(buffer.dados(), LEITURA_VERIFICACAO);
        if (!lidos) return falha_verificacao(lidos.erro());
        atualizar_verificador(verificador, buffer.dados(), *lidos);
        lido += *lidos;
        if (sem_cache) arquivo.descartar_cache(0, lido);
        // A full read is never taken as the end: a file of an exact multiple
        // of the read size ends with a read of 0 bytes.
        if (*lidos < LEITURA_VERIFICACAO) break;
    }
    if (finalizar_verificador(std::move(verificador)) != digest_origem) {
        return DIVERGENCIA;
    }
    return {};
}

// reler in blocks of `buffers`: a reader thread fills the empty ones with the
// next bytes of `arquivo` while this thread hashes the filled ones in order.
// `sem_cache`: what the re-read brings into the cache leaves it once hashed.
// All of `buffers` are back in it when this returns.
Resposta<void, FalhaArquivo> reler_em_blocos(Arquivo& arquivo, Algoritmo algoritmo, bool sem_cache,
                                             bool discreto, std::vector<BufferAlinhado>& buffers,
                                             const std::vector<std::uint8_t>& digest_origem) {
    auto [envio_livres, livres] = criar_canal<BufferAlinhado>(buffers.size());
    auto [envio_cheios, cheios] = criar_canal<BlocoLido>(buffers.size());
    for (auto& b : buffers)
        envio_livres.enviar(std::move(b));
    buffers.clear();
    std::optional<std::variant<LeituraConcluida, FalhaArquivo>> leitura;
    Verificador verificador = criar_verificador(algoritmo);
    {
        // Whatever the end, the reader is stopped and waited for before its
        // buffers are taken back.
        std::thread leitor;
        struct Fim {
            Emissor<BufferAlinhado>& livres;
            std::thread& leitor;
            ~Fim() {
                livres.fechar();
                if (leitor.joinable()) leitor.join();
            }
        } fim{envio_livres, leitor};
        leitor = std::thread([&, receptor = livres, emissor = std::move(envio_cheios)]() mutable {
            try {
                // The whole file, whatever its size: a short read ends it.
                leitura = ler_blocos(arquivo, std::move(receptor), std::move(emissor),
                                     std::numeric_limits<std::uint64_t>::max(),
                                     Algoritmo::SEM_VERIFICACAO, discreto, std::nullopt);
            } catch (...) {
                leitura.reset();
            }
        });
        std::uint64_t lido = 0;
        while (auto bloco = cheios.receber()) {
            atualizar_verificador(verificador, bloco->buffer.dados(), bloco->bytes);
            lido += bloco->bytes;
            if (sem_cache) arquivo.descartar_cache(0, lido);
            envio_livres.enviar(std::move(bloco->buffer));
        }
    }
    while (auto b = livres.tentar_receber())
        buffers.push_back(std::move(*b));
    if (!leitura)
        return FalhaArquivo{Motivo::leitura_interrompida, std::nullopt, Etapa::verificacao};
    if (auto* falha = std::get_if<FalhaArquivo>(&*leitura)) {
        FalhaArquivo da_releitura = *falha;
        da_releitura.etapa = Etapa::verificacao;
        return da_releitura;
    }
    if (finalizar_verificador(std::move(verificador)) != digest_origem) {
        return DIVERGENCIA;
    }
    return {};
}

}  // namespace

Resposta<void, FalhaArquivo> verificar_destino(const Caminho& caminho, Algoritmo algoritmo,
                                               bool reler_do_disco, bool sem_cache,
                                               BufferAlinhado& buffer,
                                               const std::vector<std::uint8_t>& digest_origem) {
    exigir_buffer(buffer);
    auto arquivo = Arquivo::abrir(caminho, abertura_releitura(reler_do_disco));
    if (!arquivo) return falha_verificacao(arquivo.erro());
    return reler(*arquivo, algoritmo, sem_cache, buffer, digest_origem);
}

Resposta<void, FalhaArquivo> verificar_destino(const Arquivo& copia, Algoritmo algoritmo,
                                               bool reler_do_disco, bool sem_cache,
                                               BufferAlinhado& buffer,
                                               const std::vector<std::uint8_t>& digest_origem,
                                               PoolBuffers* pool, bool discreto) {
    exigir_buffer(buffer);
    auto arquivo = copia.reabrir(abertura_releitura(reler_do_disco));
    if (!arquivo) return falha_verificacao(arquivo.erro());
    // Never waited for: the worker may hold pool buffers of its own meanwhile.
    // Through the cache, reads of 1 MiB in this thread measured faster.
    if (auto blocos = pool && reler_do_disco ? tentar_tomar_buffers(*pool, BUFFERS_RELEITURA)
                                             : std::vector<BufferAlinhado>{};
        !blocos.empty()) {
        auto r = reler_em_blocos(*arquivo, algoritmo, sem_cache && !arquivo->sem_cache(), discreto,
                                 blocos, digest_origem);
        devolver_buffers(*pool, std::move(blocos));
        return r;
    }
    return reler(*arquivo, algoritmo, sem_cache, buffer, digest_origem);
}

void verificar_em_lote(std::vector<Releitura>& releituras, Algoritmo algoritmo, bool reler_do_disco,
                       BufferAlinhado& buffer, PoolBuffers* pool, bool discreto) {
    VerificacaoEmCurso(releituras, algoritmo, reler_do_disco, buffer, pool, discreto).concluir();
}

VerificacaoEmCurso::VerificacaoEmCurso(std::vector<Releitura>& releituras, Algoritmo algoritmo,
                                       bool reler_do_disco, BufferAlinhado& buffer,
                                       PoolBuffers* pool, bool discreto)
    : releituras_(releituras),
      algoritmo_(algoritmo),
      reler_do_disco_(reler_do_disco),
      buffer_(buffer),
      pool_(pool),
      discreto_(discreto) {
    exigir_buffer(buffer);
    iniciar_grupo();
}

void VerificacaoEmCurso::concluir() {
    if (concluida_) return;
    // Set before the work, so the destructor's call does not start it over after an exception
    // here.
    concluida_ = true;
    responder_grupo();
    // Each turn moves proxima_ by at least one: with the group empty, the first entry either joins
    // it or is answered on the spot.
    while (proxima_ < releituras_.size()) {
        iniciar_grupo();
        responder_grupo();
    }
}

void VerificacaoEmCurso::iniciar_grupo() {
    // Each file gets room for one page past its size, so that a single read
    // short of its room is known to have met the file's end.
    auto lugar = [](std::uint64_t tamanho) { return (tamanho / ALINHAMENTO + 1) * ALINHAMENTO; };
    grupo_.clear();
    arquivos_.clear();
    leituras_.clear();
    std::size_t ocupado = 0;
    for (; proxima_ < releituras_.size(); ++proxima_) {
        Releitura& r = releituras_[proxima_];
        const std::uint64_t n = lugar(r.tamanho);
        if (n > buffer_.tamanho()) {
            if (!grupo_.empty()) break;
            r.resposta = verificar_destino(*r.copia, algoritmo_, reler_do_disco_, false, buffer_,
                                           *r.digest_origem, pool_, discreto_);
            continue;
        }
        if (ocupado + n > buffer_.tamanho()) break;
        auto arquivo = r.copia->reabrir(abertura_releitura(reler_do_disco_));
        if (!arquivo) {
            r.resposta = falha_verificacao(arquivo.erro());
            continue;
        }
        grupo_.push_back(&r);
        arquivos_.push_back(std::move(*arquivo));
        leituras_.push_back({nullptr, buffer_.dados() + ocupado, static_cast<std::size_t>(n)});
        ocupado += static_cast<std::size_t>(n);
    }
    for (std::size_t i = 0; i < leituras_.size(); ++i)
        leituras_[i].arquivo = &arquivos_[i];
    em_curso_ = Arquivo::iniciar_leituras_em_lote(leituras_);
}

void VerificacaoEmCurso::responder_grupo() {
    em_curso_.concluir();
    // Longer than its room: it grew, and is read whole alone, once the
    // group's bytes in the buffer are digested.
    std::vector<Releitura*> cresceram;
    for (std::size_t i = 0; i < grupo_.size(); ++i) {
        Releitura& r = *grupo_[i];
        const auto& lido = *leituras_[i].resposta;
        if (!lido) {
            r.resposta = falha_verificacao(lido.erro());
        } else if (*lido == leituras_[i].n) {
            cresceram.push_back(&r);
        } else if (digest_de(algoritmo_, leituras_[i].dados, *lido) != *r.digest_origem) {
            r.resposta = DIVERGENCIA;
        } else {
            r.resposta = Resposta<void, FalhaArquivo>{};
        }
    }
    grupo_.clear();
    arquivos_.clear();
    leituras_.clear();
    for (Releitura* r : cresceram) {
        r->resposta = verificar_destino(*r->copia, algoritmo_, reler_do_disco_, false, buffer_,
                                        *r->digest_origem, pool_, discreto_);
    }
}

Resposta<void, FalhaArquivo> verificar_aberto(Arquivo& arquivo, Algoritmo algoritmo,
                                              BufferAlinhado& buffer,
                                              const std::vector<std::uint8_t>& digest_origem) {
    exigir_buffer(buffer);
    if (auto r = arquivo.posicionar(0); !r) return falha_verificacao(r.erro());
    return reler(arquivo, algoritmo, false, buffer, digest_origem);
}

}  // namespace motor
