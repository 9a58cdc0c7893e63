#include "motor/copiar.h"

#include <algorithm>
#include <charconv>
#include <mutex>
#include <utility>
#include <variant>
#include <vector>

#include "motor/blocos.h"
#include "motor/metadados.h"
#include "motor/verificacao.h"
#include "motor/verificador.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/volumes.h"
#include "motor/win/win.h"

namespace motor {
namespace {

namespace ra = resultado_arquivo;

// Where the attempts write, and whether that replaces a file that is there.
struct Plano {
    Caminho destino;
    bool substituicao = false;
};

struct Sucesso {
    bool verificado = false;
    // The source as it was opened, to be found unchanged before it goes.
    Informacao origem;
};
struct Cancelou {};
// The run's policy, asked again when the final name was found taken,
// answered without a copy: the written file is discarded.
struct Decidido {
    ResultadoArquivo resposta;
};
// A failed attempt carries its message.
using DesfechoTentativa = std::variant<Sucesso, Cancelou, FalhaArquivo, Decidido>;

std::string hexadecimal(std::uint64_t valor) {
    char texto[16];
    const auto fim = std::to_chars(texto, texto + sizeof texto, valor, 16).ptr;
    return std::string(texto, fim);
}

// The source's entry, or the file it leads to, is the destination's.
bool mesmo_arquivo(const Caminho& origem, const Caminho& destino) {
    auto igual = [&](Links links) {
        const auto a = ler_informacao(origem, links);
        const auto b = ler_informacao(destino, links);
        return a && b && a->dispositivo == b->dispositivo && a->inode == b->inode;
    };
    return igual(Links::nao_seguir) || igual(Links::seguir);
}

// Whether the source at its path is still the file that was opened, with no
// change since (its content, size or metadata): otherwise the bytes read are
// an old or torn version of it.
bool origem_intacta(const Caminho& origem, const Informacao& aberta) {
    const auto agora = ler_informacao(origem, Links::seguir);
    return agora && agora->dispositivo == aberta.dispositivo && agora->inode == aberta.inode &&
           agora->tamanho == aberta.tamanho && agora->alteracao == aberta.alteracao;
}

// The decision about an existing destination, taken once per call, in this
// order. An answer returned here touches nothing and probes no drive.
// `de_novo`: asked again once the planned name was found taken, when
// nothing the walk knew about the destination holds any more.
std::variant<ResultadoArquivo, Plano> decidir(const ItemCopia& item, const Opcoes& opcoes,
                                              const std::optional<Caminho>& destino_anterior,
                                              bool de_novo = false) {
    // Size limit, before any look at the destination.
    if (opcoes.tamanhoMaximo && item.tamanho > *opcoes.tamanhoMaximo) {
        return ra::Pulado{MotivoPulo::filtro};
    }
    // A repetition after a lost drive replaces what the lost attempt left.
    if (destino_anterior) return Plano{*destino_anterior, true};
    // In a folder this run created nothing can be there yet.
    if (item.destino_novo && !de_novo) return Plano{item.destino, false};

    const auto existente = atributos_destino(item.destino);
    if (!existente) return Plano{item.destino, false};
    if ((existente->atributos & ATRIBUTO_PASTA) != 0) return ra::Erro{MENSAGEM_PASTA_NO_DESTINO};
    // Replacing a file with itself would truncate it, and in move mode
    // delete the only copy.
    if (mesmo_arquivo(item.origem, item.destino)) return ra::Erro{MENSAGEM_MESMO_ARQUIVO};

    const bool identico = existente->tamanho == item.tamanho && existente->escrita == item.escrita;
    if (opcoes.retomarDesde) {
        if (identico) return ra::Pulado{MotivoPulo::identico};
        if (static_cast<std::int64_t>(existente->escrita) >= *opcoes.retomarDesde) {
            return Plano{item.destino, true};
        }
    }
    if (opcoes.modo == Modo::sincronizar && identico) return ra::Pulado{MotivoPulo::identico};

    switch (opcoes.seJaExistir) {
        case SeJaExistir::perguntar:
            return Conflito{item.origem,        item.destino, item.tamanho,
                            existente->tamanho, item.escrita, existente->escrita};
        case SeJaExistir::substituir:
            return Plano{item.destino, true};
        case SeJaExistir::substituirSeMaisNovo:
            if (existente->escrita < item.escrita) return Plano{item.destino, true};
            return ra::Pulado{MotivoPulo::jaExistia};
        case SeJaExistir::pular:
            return ra::Pulado{MotivoPulo::jaExistia};
        case SeJaExistir::manterAmbos:
            return Plano{nome_livre(item.destino), false};
    }
    return ra::Pulado{MotivoPulo::jaExistia};
}

// The file being written. Every way out that does not keep it discards it
// through delete-on-close, so no partial file stays under either name.
class ArquivoEmEscrita {
  public:
    explicit ArquivoEmEscrita(Arquivo arquivo) : arquivo_(std::move(arquivo)) {}
    ArquivoEmEscrita(ArquivoEmEscrita&& outro) noexcept
        : arquivo_(std::move(outro.arquivo_)), manter_(std::exchange(outro.manter_, true)) {}
    ArquivoEmEscrita& operator=(ArquivoEmEscrita&&) = delete;
    ~ArquivoEmEscrita() {
        if (!manter_) arquivo_.marcar_exclusao();
    }

    Arquivo& operator*() { return arquivo_; }
    Arquivo* operator->() { return &arquivo_; }
    void manter() { manter_ = true; }

  private:
    Arquivo arquivo_;
    bool manter_ = false;
};

// The file's block buffers, given back to the pool on every way out.
struct BuffersDoArquivo {
    BuffersDoArquivo(PoolBuffers& p, std::uint64_t tamanho)
        : pool(p),
          buffers(tomar_buffers(
              p, buffers_do_arquivo(tamanho, tamanho_bloco_efetivo(p.bloco, BLOCO_PADRAO)))) {}
    BuffersDoArquivo(const BuffersDoArquivo&) = delete;
    BuffersDoArquivo& operator=(const BuffersDoArquivo&) = delete;
    ~BuffersDoArquivo() { devolver_buffers(pool, std::move(buffers)); }

    PoolBuffers& pool;
    std::vector<BufferAlinhado> buffers;
};

// An attempt's file with its bytes, metadata and flush done, still to be
// verified and named.
struct Escrito {
    ArquivoEmEscrita arquivo;
    Caminho caminho_escrita;
    bool usa_temporario = false;
    bool verificar_no_mesmo = false;
    bool sem_cache = false;
    bool em_blocos = false;
    std::optional<std::vector<std::uint8_t>> digest;
    // The source as it was opened.
    Informacao origem;
    // The last block's write, still in flight; last, so that it is waited
    // for before the file can go.
    std::optional<EscritaAdiada> adiada = std::nullopt;
    // How that write failed, once waited for.
    std::optional<FalhaArquivo> falha_adiada = std::nullopt;
};
using DesfechoEscrita = std::variant<Escrito, Cancelou, FalhaArquivo>;

// What an attempt decides before it opens anything.
struct Modos {
    bool sem_cache = false;
    bool verificar = false;
    // Read in more than one go: the pipelined copy, and read-ahead advice.
    bool em_blocos = false;
    // A file read in one go and not re-read from the drive is verified
    // through the handle that wrote it, with no second open.
    bool verificar_no_mesmo = false;
};

Modos modos_da_tentativa(const ItemCopia& item, const Opcoes& opcoes) {
    Modos m;
    m.sem_cache = item.tamanho > opcoes.limite_sem_cache;
    m.verificar = opcoes.algoritmo != Algoritmo::SEM_VERIFICACAO;
    m.em_blocos = item.tamanho > LIMITE_ARQUIVO_PEQUENO;
    m.verificar_no_mesmo = m.verificar && !m.em_blocos && !m.sem_cache && !opcoes.relerDoDisco;
    return m;
}

struct OrigemAberta {
    Arquivo arquivo;
    Informacao informacao;
};

// 1. The source, only when it is a plain file: a FIFO or device would hold
//    the worker forever or never end. It is opened without waiting and
//    looked at again once open, in case it was swapped meanwhile.
Resposta<OrigemAberta, FalhaArquivo> abrir_origem(const ItemCopia& item, const Opcoes& opcoes,
                                                  const Modos& m) {
    if (auto antes = ler_informacao(item.origem, Links::seguir);
        antes && antes->tipo != TipoEntrada::arquivo) {
        return FalhaArquivo{Motivo::nao_e_arquivo};
    }
    // Others may read the source meanwhile, and rename or delete it, never write it.
    auto origem =
        Arquivo::abrir(item.origem, {.compartilhar = COMPARTILHAR_LEITURA | COMPARTILHAR_EXCLUSAO,
                                     .sequencial = m.em_blocos,
                                     .copia_sem_cache = m.sem_cache,
                                     .nao_bloquear = true,
                                     .com_permissoes = opcoes.copiarPermissoes});
    if (!origem) return falha_sistema(origem.erro());
    auto informacao = origem->informacao();
    if (!informacao) return falha_sistema(informacao.erro());
    if (informacao->tipo != TipoEntrada::arquivo) return FalhaArquivo{Motivo::nao_e_arquivo};
    return OrigemAberta{std::move(*origem), *informacao};
}

struct DestinoCriado {
    ArquivoEmEscrita arquivo;
    Caminho caminho_escrita;
    bool usa_temporario = false;
    // Unbuffered: written in whole sectors and cut to its size at the end.
    bool em_setores_inteiros = false;
};

// 3-5. No file shows under its final name before it is whole and verified. A
//    new small file is written without any name, linked in when done;
//    replacements, repetitions and large files, and small files where the file
//    system cannot make one without a name, go under a temporary name,
//    registered before it exists so the run's end removes any leftover, and
//    renamed when done. A temporary file is locked while it is written, so the
//    orphan clean-up of another process leaves it and the run's end clean-up
//    alike. Every attempt that gets here draws a number; other runs of this
//    process draw from ranges of their own, so a name found taken is a
//    stranger's: it leaves this run's set, which the run's end deletes, and
//    the next number is drawn.
Resposta<DestinoCriado, FalhaArquivo> criar_destino(ContextoCopia& contexto, const Caminho& destino,
                                                    const Caminho& pasta, bool usa_temporario,
                                                    const Abertura& abertura) {
    Caminho caminho_escrita = destino;
    auto criar = [&]() -> Resposta<Arquivo> {
        for (;;) {
            const std::uint64_t numero = contexto.contador_temporarios.fetch_add(1);
            if (!usa_temporario) {
                auto sem_nome = Arquivo::criar_sem_nome(destino, abertura);
                if (sem_nome || !sem_nome.erro().nao_suportado()) return sem_nome;
                usa_temporario = true;
            }
            caminho_escrita = juntar(pasta, nome_temporario(id_processo(), numero));
            {
                std::lock_guard trava(contexto.mutex_temporarios);
                contexto.temporarios.insert(caminho_escrita);
            }
            auto arquivo = Arquivo::abrir(caminho_escrita, abertura);
            if (arquivo || !arquivo.erro().ja_existe()) return arquivo;
            std::lock_guard trava(contexto.mutex_temporarios);
            contexto.temporarios.erase(caminho_escrita);
        }
    };
    auto criado = criar();
    if (!criado) return falha_sistema(criado.erro());
    const bool em_setores_inteiros = criado->sem_cache();
    DestinoCriado d{ArquivoEmEscrita(std::move(*criado)), std::move(caminho_escrita),
                    usa_temporario, em_setores_inteiros};
    if (d.usa_temporario) {
        if (auto trava = d.arquivo->bloquear_exclusivo(); !trava)
            return falha_sistema(trava.erro());
    }
    return d;
}

// The bytes written, and the source's digest taken on the way.
struct Bytes {
    std::optional<std::vector<std::uint8_t>> digest;
    std::optional<EscritaAdiada> adiada = std::nullopt;
};
using DesfechoBytes = std::variant<Bytes, Cancelou, FalhaArquivo>;

// 7. A file up to LIMITE_ARQUIVO_PEQUENO, read in one go into the worker's buffer.
DesfechoBytes copiar_pequeno(const ItemCopia& item, ContextoCopia& contexto, BufferAlinhado& buffer,
                             Arquivo& origem, DestinoCriado& destino, const Modos& m) {
    const std::size_t n = item.tamanho;
    Arquivo& arquivo = *destino.arquivo;
    const bool em_setores_inteiros = destino.em_setores_inteiros;
    const bool origem_em_cache = m.sem_cache && origem.bytes_em_cache(0, n) == n;
    // Unbuffered ends read and write whole sectors, within the buffer.
    const auto setores = [&](std::size_t inicio, std::size_t bytes) {
        return static_cast<std::size_t>(
            std::min<std::uint64_t>(em_setores(bytes), buffer.tamanho() - inicio));
    };
    auto lidos = origem.ler(buffer.dados(), origem.sem_cache() ? setores(0, n) : n);
    if (!lidos) return falha_sistema(lidos.erro());
    if (*lidos < n) return FalhaArquivo{Motivo::tamanho_mudou};
    // Past the end the sectors carry zeros, not what the buffer held before.
    if (em_setores_inteiros) std::fill(buffer.dados() + n, buffer.dados() + setores(0, n), 0);
    // Under a speed limit in pieces, as the block copy writes its blocks.
    const std::size_t passo = contexto.limitador ? passo_limitado(contexto.limitador->taxa) : n;
    for (std::size_t feito = 0; feito < n;) {
        const std::size_t parte = std::min(passo, n - feito);
        const std::size_t escrita = em_setores_inteiros ? setores(feito, parte) : parte;
        if (auto e = arquivo.escrever_tudo(buffer.dados() + feito, escrita); !e) {
            return falha_sistema(e.erro());
        }
        feito += parte;
        contexto.progresso->bytes_copiados += parte;
        if (contexto.limitador) limitar_velocidade(*contexto.limitador, parte, *contexto.controle);
    }
    // Past the cache, as the block copy does.
    if (m.sem_cache) {
        if (auto r = arquivo.aguardar_gravacao(0, n); !r) return falha_sistema(r.erro());
        arquivo.descartar_cache(0, n);
        if (!origem_em_cache) origem.descartar_cache(0, n);
    }
    Bytes bytes;
    if (m.verificar) bytes.digest = digest_de(contexto.opcoes.algoritmo, buffer.dados(), n);
    return bytes;
}

// 7. A larger file, through the pipelined block copy.
DesfechoBytes copiar_grande(const ItemCopia& item, ContextoCopia& contexto, Arquivo& origem,
                            DestinoCriado& destino, const Modos& m) {
    const Opcoes& opcoes = contexto.opcoes;
    // Only the verification and the name wait for the last block's write; the
    // times, permissions and a move's flush need it done.
    const bool adiar =
        !opcoes.manterDatas && !opcoes.copiarPermissoes && opcoes.modo != Modo::mover;
    BuffersDoArquivo emprestados(contexto.pool, item.tamanho);
    auto desfecho = copiar_em_blocos(origem, *destino.arquivo, item.tamanho, m.sem_cache,
                                     opcoes.algoritmo, emprestados.buffers, contexto, adiar);
    if (std::holds_alternative<blocos::Cancelado>(desfecho)) return Cancelou{};
    if (auto* falha = std::get_if<FalhaArquivo>(&desfecho)) return std::move(*falha);
    auto& copiado = std::get<blocos::Copiado>(desfecho);
    return Bytes{std::move(copiado.digest), std::move(copiado.adiada)};
}

DesfechoBytes copiar_bytes(const ItemCopia& item, ContextoCopia& contexto, BufferAlinhado& buffer,
                           Arquivo& origem, DestinoCriado& destino, const Modos& m) {
    if (item.tamanho == 0) {
        Bytes vazio;
        if (m.verificar) vazio.digest = digest_de(contexto.opcoes.algoritmo, nullptr, 0);
        return vazio;
    }
    if (item.tamanho <= LIMITE_ARQUIVO_PEQUENO) {
        return copiar_pequeno(item, contexto, buffer, origem, destino, m);
    }
    return copiar_grande(item, contexto, origem, destino, m);
}

// 8-10. What the bytes leave to do: the size of an unbuffered copy, the
//    source's size checked again, permissions, times and attributes, and a
//    move's flush.
Resposta<void, FalhaArquivo> acabar_arquivo(const ItemCopia& item, const Opcoes& opcoes,
                                            Arquivo& origem, DestinoCriado& destino) {
    Arquivo& arquivo = *destino.arquivo;
    // Unbuffered writes went in whole sectors: the file is cut to its size.
    if (destino.em_setores_inteiros) {
        if (auto r = arquivo.definir_tamanho(item.tamanho); !r) return falha_sistema(r.erro());
    }
    // A source that grew since the walk is no copy of what was listed either.
    const auto depois = origem.informacao();
    if (!depois) return falha_sistema(depois.erro());
    if (depois->tamanho != item.tamanho) return FalhaArquivo{Motivo::tamanho_mudou};
    if (opcoes.copiarPermissoes) {
        if (auto r = transferir_permissoes(origem, arquivo); !r) {
            return FalhaArquivo{Motivo::permissoes, std::nullopt, Etapa::copia, r.erro()};
        }
    }
    if (opcoes.manterDatas) {
        std::uint32_t atributos = item.atributos & MASCARA_ATRIBUTOS;
        if (atributos == 0) atributos = ATRIBUTO_NORMAL;
        if (auto r = aplicar_datas_e_atributos(arquivo, item.acesso, item.escrita, atributos,
                                               item.criacao);
            !r) {
            return falha_sistema(r.erro());
        }
    }
    // In move mode the source goes once the attempt ends: the copy must be on
    // the drive by then.
    if (opcoes.modo == Modo::mover) {
        if (auto r = arquivo.sincronizar_dados(); !r) return falha_sistema(r.erro());
    }
    return {};
}

// The first part of one attempt at the file at `destino`: everything up to
// its verification.
DesfechoEscrita escrever(const ItemCopia& item, ContextoCopia& contexto, BufferAlinhado& buffer,
                         const Caminho& destino, bool modo_substituicao) {
    const Opcoes& opcoes = contexto.opcoes;
    const Modos m = modos_da_tentativa(item, opcoes);
    auto origem = abrir_origem(item, opcoes, m);
    if (!origem) return origem.erro();

    // 2. The destination's folder.
    const Caminho pasta = pasta_pai(destino);
    if (pasta.empty()) return FalhaArquivo{Motivo::sem_pasta};

    // Nobody else writes the copy; the verification's re-read may open it
    // while this handle is still open. A copy verified through this handle
    // leaves the access time alone, as the separate re-read's does.
    const Abertura abertura{.ler = m.verificar_no_mesmo,
                            .escrever = true,
                            .criacao = Criacao::novo,
                            .compartilhar = COMPARTILHAR_LEITURA,
                            .copia_sem_cache = m.sem_cache,
                            .sem_atime = m.verificar_no_mesmo,
                            .com_permissoes = opcoes.copiarPermissoes,
                            .permissoes = permissoes_novas(origem->informacao)};
    auto criado =
        criar_destino(contexto, destino, pasta, modo_substituicao || m.em_blocos, abertura);
    if (!criado) return criado.erro();
    ArquivoEmEscrita& arquivo = criado->arquivo;

    // 6. Space reserved up front; unbuffered, for the whole sectors the
    //    writes fill until the file is cut to its size.
    if (item.tamanho >= LIMITE_PREALOCACAO) {
        const std::uint64_t reserva =
            criado->em_setores_inteiros ? em_setores(item.tamanho) : item.tamanho;
        if (auto r = arquivo->reservar(reserva); !r) return falha_sistema(r.erro());
    }

    auto bytes = copiar_bytes(item, contexto, buffer, origem->arquivo, *criado, m);
    if (std::holds_alternative<Cancelou>(bytes)) return Cancelou{};
    if (auto* falha = std::get_if<FalhaArquivo>(&bytes)) return std::move(*falha);
    auto& escritos = std::get<Bytes>(bytes);
    if (auto r = acabar_arquivo(item, opcoes, origem->arquivo, *criado); !r) return r.erro();

    return Escrito{std::move(arquivo),
                   std::move(criado->caminho_escrita),
                   criado->usa_temporario,
                   m.verificar_no_mesmo,
                   m.sem_cache,
                   m.em_blocos,
                   std::move(escritos.digest),
                   origem->informacao,
                   std::move(escritos.adiada)};
}

// The wait for a last block still in flight, once; its answer is kept.
Resposta<void, FalhaArquivo> terminar_escrita(Escrito& escrito, ContextoCopia& contexto) {
    if (escrito.adiada) {
        auto r = concluir_escrita(*escrito.adiada, *escrito.arquivo, contexto.pool);
        escrito.adiada.reset();
        if (!r) escrito.falha_adiada = falha_sistema(r.erro());
    }
    if (escrito.falha_adiada) return *escrito.falha_adiada;
    return {};
}

// Gives a file written without a name a temporary one, locked as if it had
// been made so: a link cannot replace a file, a rename can.
Resposta<void> nomear_temporario(Escrito& escrito, ContextoCopia& contexto, const Caminho& pasta) {
    if (auto trava = escrito.arquivo->bloquear_exclusivo(); !trava) return trava.erro();
    for (;;) {
        const std::uint64_t numero = contexto.contador_temporarios.fetch_add(1);
        Caminho caminho = juntar(pasta, nome_temporario(id_processo(), numero));
        {
            std::lock_guard trava(contexto.mutex_temporarios);
            contexto.temporarios.insert(caminho);
        }
        auto r = escrito.arquivo->renomear_sem_substituir(caminho);
        if (r) {
            escrito.usa_temporario = true;
            escrito.caminho_escrita = std::move(caminho);
            return {};
        }
        {
            std::lock_guard trava(contexto.mutex_temporarios);
            contexto.temporarios.erase(caminho);
        }
        if (!r.erro().ja_existe()) return r;
    }
}

// The final name. Without replacing, a name taken since the decision (by
// another item of the run naming the same destination, or by anyone) sends
// the file back to the run's policy, which may then name it otherwise,
// replace, skip it or ask.
std::variant<Resposta<void>, Decidido> dar_nome(Escrito& escrito, const ItemCopia& item,
                                                ContextoCopia& contexto, Plano& plano,
                                                bool modo_substituicao) {
    for (;;) {
        auto r = dar_nome_final(*escrito.arquivo, plano.destino, modo_substituicao);
        if (r || modo_substituicao || !r.erro().ja_existe()) return r;
        auto decisao = decidir(item, contexto.opcoes, std::nullopt, true);
        if (auto* resposta = std::get_if<ResultadoArquivo>(&decisao)) {
            return Decidido{std::move(*resposta)};
        }
        plano = std::get<Plano>(std::move(decisao));
        modo_substituicao = plano.substituicao;
        if (modo_substituicao && escrito.arquivo->sem_nome()) {
            if (auto t = nomear_temporario(escrito, contexto, pasta_pai(plano.destino)); !t)
                return t;
        }
    }
}

// The rest of the attempt: verification (unless `verificada` holds its
// answer already), the source's check and the final name, which may change
// `plano`.
DesfechoTentativa concluir(Escrito& escrito, const ItemCopia& item, ContextoCopia& contexto,
                           BufferAlinhado& buffer, Plano& plano, bool modo_substituicao,
                           std::optional<Resposta<void, FalhaArquivo>> verificada = std::nullopt) {
    const Opcoes& opcoes = contexto.opcoes;
    ArquivoEmEscrita& arquivo = escrito.arquivo;
    if (auto r = terminar_escrita(escrito, contexto); !r) return r.erro();

    // 11. Verification, still under the writing name: a copy that differs
    //     never takes the place of anything.
    if (escrito.digest) {
        auto r =
            verificada ? std::move(*verificada)
            : escrito.verificar_no_mesmo
                ? verificar_aberto(*arquivo, opcoes.algoritmo, buffer, *escrito.digest)
                : verificar_destino(*arquivo, opcoes.algoritmo, opcoes.relerDoDisco,
                                    escrito.sem_cache, buffer, *escrito.digest,
                                    escrito.em_blocos ? &contexto.pool : nullptr, opcoes.discreto);
        if (!r) return r.erro();
    }

    // 12. The source, still the file that was read and unchanged since it
    //     was opened: a copy of bytes it no longer holds takes no name.
    if (!origem_intacta(item.origem, escrito.origem)) return FalhaArquivo{Motivo::origem_mudou};

    // 13. The final name.
    auto nome = dar_nome(escrito, item, contexto, plano, modo_substituicao);
    if (auto* decidido = std::get_if<Decidido>(&nome)) return std::move(*decidido);
    if (auto& r = std::get<Resposta<void>>(nome); !r) return falha_sistema(r.erro());
    if (escrito.usa_temporario) {
        std::lock_guard trava(contexto.mutex_temporarios);
        contexto.temporarios.erase(escrito.caminho_escrita);
    }
    arquivo.manter();
    // A file written in one go through the cache has its write-back started,
    // and its close, away from the worker; the block copy started it block
    // by block, a copy past the cache has waited for it, and a re-read from
    // the drive found it there.
    const bool no_disco = escrito.digest && opcoes.relerDoDisco && !escrito.verificar_no_mesmo;
    if (contexto.gravacao && !escrito.em_blocos && !escrito.sem_cache && !no_disco) {
        contexto.gravacao->entregar(std::move(*arquivo), item.tamanho);
    } else {
        arquivo->fechar();
    }
    return Sucesso{escrito.digest.has_value(), escrito.origem};
}

// An attempt whose first half wrote nothing to finish.
DesfechoTentativa sem_escrito(DesfechoEscrita escrita) {
    if (std::holds_alternative<Cancelou>(escrita)) return Cancelou{};
    return std::get<FalhaArquivo>(std::move(escrita));
}

// One whole attempt at writing the file at the plan's destination.
DesfechoTentativa tentar(const ItemCopia& item, ContextoCopia& contexto, BufferAlinhado& buffer,
                         Plano& plano, bool modo_substituicao) {
    auto escrita = escrever(item, contexto, buffer, plano.destino, modo_substituicao);
    if (auto* escrito = std::get_if<Escrito>(&escrita)) {
        return concluir(*escrito, item, contexto, buffer, plano, modo_substituicao);
    }
    return sem_escrito(std::move(escrita));
}

// Whether an attempt's end waits for the write-back of its file: a small
// file re-read from the drive. Started now and left to run while the worker
// copies other files, it costs that re-read nothing; waited for at once, it
// makes each file wait for the drive alone.
bool releitura_adiavel(const Escrito& escrito, const Opcoes& opcoes) {
    return escrito.digest && opcoes.relerDoDisco && !escrito.verificar_no_mesmo &&
           !escrito.em_blocos && !escrito.sem_cache;
}

// Starts the write-back of a small file that waits for its re-read, in the
// write-back threads through a handle of their own: started by the worker,
// it would cost as much as writing the file. Where no second handle can be
// had, the worker starts it.
void iniciar_gravacao_atras(Arquivo& arquivo, std::uint64_t tamanho, ContextoCopia& contexto) {
    if (contexto.gravacao) {
        if (auto copia = arquivo.duplicar()) {
            contexto.gravacao->entregar(std::move(*copia), tamanho);
            return;
        }
    }
    arquivo.iniciar_gravacao(0, tamanho);
}

// The digest of the whole file `arquivo` holds open, read through `buffer`.
Resposta<std::vector<std::uint8_t>> digest_do_arquivo(Arquivo& arquivo, Algoritmo algoritmo,
                                                      BufferAlinhado& buffer) {
    Verificador verificador = criar_verificador(algoritmo);
    for (;;) {
        auto lidos = arquivo.ler(buffer.dados(), buffer.tamanho());
        if (!lidos) return lidos.erro();
        atualizar_verificador(verificador, buffer.dados(), *lidos);
        if (*lidos < buffer.tamanho()) return finalizar_verificador(std::move(verificador));
    }
}

// A resumed move whose destination the interrupted run had finished: that
// copy is this move's own once proven equal to the source, by its digest
// when verifying, else by the identical test that found it; the source then
// goes as after a copy of its own. Otherwise the source stays, and the file
// is reported skipped.
ResultadoArquivo mover_identico(const ItemCopia& item, ContextoCopia& contexto,
                                BufferAlinhado& buffer) {
    const Opcoes& opcoes = contexto.opcoes;
    const ResultadoArquivo mantida = ra::Pulado{MotivoPulo::identico};
    auto origem = Arquivo::abrir(
        item.origem,
        {.compartilhar = COMPARTILHAR_LEITURA | COMPARTILHAR_EXCLUSAO, .nao_bloquear = true});
    if (!origem) return mantida;
    const auto aberta = origem->informacao();
    if (!aberta || aberta->tipo != TipoEntrada::arquivo) return mantida;
    const bool verificar = opcoes.algoritmo != Algoritmo::SEM_VERIFICACAO;
    if (verificar) {
        const auto digest = digest_do_arquivo(*origem, opcoes.algoritmo, buffer);
        if (!digest || !verificar_destino(item.destino, opcoes.algoritmo, opcoes.relerDoDisco,
                                          false, buffer, *digest)) {
            return mantida;
        }
    }
    origem->fechar();
    // The interrupted run's copy may be in the cache only: on the drive first,
    // through a reading handle where the copy (of a read-only source) refuses
    // a writing one.
    auto copia = Arquivo::abrir(item.destino, {.ler = false, .escrever = true});
    if (!copia) copia = Arquivo::abrir(item.destino, {});
    if (!copia || !copia->sincronizar_dados() || !sincronizar_pasta(pasta_pai(item.destino))) {
        return mantida;
    }
    copia->fechar();
    if (!origem_intacta(item.origem, *aberta)) return mantida;
    if (auto r = apagar(item.origem); !r) {
        return ra::Erro{PREFIXO_ORIGEM_NAO_APAGADA + texto_erro_windows(r.erro())};
    }
    return ra::Copiado{item.tamanho, false, verificar};
}

// What a decision answered without copying comes to: a resumed move
// finishes the move of a file the interrupted run had copied.
ResultadoArquivo sem_copia(ResultadoArquivo resposta, const ItemCopia& item,
                           ContextoCopia& contexto, BufferAlinhado& buffer) {
    const auto* pulado = std::get_if<ra::Pulado>(&resposta);
    const Opcoes& opcoes = contexto.opcoes;
    if (pulado && pulado->motivo == MotivoPulo::identico && opcoes.retomarDesde &&
        opcoes.modo == Modo::mover && !item.por_link) {
        return mover_identico(item, contexto, buffer);
    }
    return resposta;
}

// The root of a drive that went away under the destination or the source,
// judged against the volumes of the run's start.
std::optional<Caminho> unidade_perdida(const ContextoCopia& contexto, const Caminho& destino,
                                       const Caminho& origem) {
    if (!contexto.montagens) return std::nullopt;
    for (const Caminho* caminho : {&destino, &origem}) {
        const auto raiz = raiz_unidade(*contexto.montagens, *caminho);
        if (raiz && !unidade_presente(*raiz)) return raiz->raiz;
    }
    return std::nullopt;
}

}  // namespace

std::string nome_temporario(std::uint32_t processo, std::uint64_t numero) {
    return ".vk" + hexadecimal(processo) + "-" + hexadecimal(numero) + ".tmp";
}

struct CopiaPendente::Estado {
    Plano plano;
    Escrito escrito;
};

CopiaPendente::CopiaPendente(std::unique_ptr<Estado> estado) : estado_(std::move(estado)) {}
CopiaPendente::CopiaPendente(CopiaPendente&&) noexcept = default;
CopiaPendente& CopiaPendente::operator=(CopiaPendente&&) noexcept = default;
CopiaPendente::~CopiaPendente() = default;

namespace {

// The attempts after the first one's `desfecho`: a mismatch is tried again,
// in replace mode, when asked.
DesfechoTentativa repetir_divergentes(DesfechoTentativa desfecho, const ItemCopia& item,
                                      ContextoCopia& contexto, BufferAlinhado& buffer,
                                      Plano& plano) {
    for (std::uint64_t feitas = 0;; ++feitas) {
        const auto* falha = std::get_if<FalhaArquivo>(&desfecho);
        const bool repetir = falha != nullptr && falha->motivo == Motivo::divergencia &&
                             contexto.opcoes.repetirDivergencia && feitas < REPETICOES_DIVERGENCIA;
        if (!repetir) return desfecho;
        desfecho = tentar(item, contexto, buffer, plano, true);
    }
}

// The answer after the last attempt.
ResultadoArquivo responder(DesfechoTentativa desfecho, const ItemCopia& item,
                           ContextoCopia& contexto, const Plano& plano) {
    const Opcoes& opcoes = contexto.opcoes;
    if (std::holds_alternative<Cancelou>(desfecho)) return ra::Cancelado{};
    if (auto* decidido = std::get_if<Decidido>(&desfecho)) return std::move(decidido->resposta);
    if (const auto* sucesso = std::get_if<Sucesso>(&desfecho)) {
        // Move mode: the source goes only after a complete, verified and
        // flushed copy holds the final name, and only while it is still the
        // file that was copied.
        if (opcoes.modo == Modo::mover && !item.por_link) {
            // The copy's data was flushed before its final name; the name
            // itself is on the drive only once its folder is, and a crash
            // before that would leave the copy under a temporary name or none.
            if (auto r = sincronizar_pasta(pasta_pai(plano.destino)); !r) {
                return ra::Erro{PREFIXO_ORIGEM_NAO_APAGADA + texto_erro_windows(r.erro())};
            }
            if (!origem_intacta(item.origem, sucesso->origem)) {
                return ra::Erro{std::string(PREFIXO_ORIGEM_NAO_APAGADA) + MENSAGEM_ORIGEM_MUDOU};
            }
            if (auto r = apagar(item.origem); !r) {
                return ra::Erro{PREFIXO_ORIGEM_NAO_APAGADA + texto_erro_windows(r.erro())};
            }
        }
        return ra::Copiado{item.tamanho, plano.substituicao, sucesso->verificado};
    }
    // A failure on a drive that went away is waited out, not reported.
    if (auto raiz = unidade_perdida(contexto, plano.destino, item.origem)) {
        return ra::Desconectado{std::move(*raiz), plano.destino};
    }
    return ra::Erro{texto_falha(std::get<FalhaArquivo>(desfecho))};
}

// Every file's sequence, whichever way its attempts run: the decision, the
// attempts (the first one in two halves for a worker's pending files), a
// mismatch tried again, and the answer. The decision's answer, or the plan.
std::variant<ResultadoArquivo, Plano> decidir_arquivo(const ItemCopia& item,
                                                      ContextoCopia& contexto,
                                                      BufferAlinhado& buffer,
                                                      const std::optional<Caminho>& anterior) {
    auto decisao = decidir(item, contexto.opcoes, anterior);
    if (auto* resposta = std::get_if<ResultadoArquivo>(&decisao)) {
        return sem_copia(std::move(*resposta), item, contexto, buffer);
    }
    return decisao;
}

// The sequence's end, after its first attempt's `desfecho`.
ResultadoArquivo terminar(DesfechoTentativa desfecho, const ItemCopia& item,
                          ContextoCopia& contexto, BufferAlinhado& buffer, Plano& plano) {
    desfecho = repetir_divergentes(std::move(desfecho), item, contexto, buffer, plano);
    return responder(std::move(desfecho), item, contexto, plano);
}

}  // namespace

ResultadoArquivo copiar_arquivo(const ItemCopia& item, ContextoCopia& contexto,
                                BufferAlinhado& buffer,
                                const std::optional<Caminho>& destino_anterior) {
    auto decisao = decidir_arquivo(item, contexto, buffer, destino_anterior);
    if (auto* resposta = std::get_if<ResultadoArquivo>(&decisao)) return std::move(*resposta);
    Plano plano = std::get<Plano>(std::move(decisao));
    auto desfecho = tentar(item, contexto, buffer, plano, plano.substituicao);
    return terminar(std::move(desfecho), item, contexto, buffer, plano);
}

std::variant<ResultadoArquivo, CopiaPendente> iniciar_copia(const ItemCopia& item,
                                                            ContextoCopia& contexto,
                                                            BufferAlinhado& buffer) {
    auto decisao = decidir_arquivo(item, contexto, buffer, std::nullopt);
    if (auto* resposta = std::get_if<ResultadoArquivo>(&decisao)) return std::move(*resposta);
    Plano plano = std::get<Plano>(std::move(decisao));
    auto escrita = escrever(item, contexto, buffer, plano.destino, plano.substituicao);
    auto* escrito = std::get_if<Escrito>(&escrita);
    if (escrito == nullptr)
        return terminar(sem_escrito(std::move(escrita)), item, contexto, buffer, plano);
    const bool releitura = releitura_adiavel(*escrito, contexto.opcoes);
    if (releitura || escrito->adiada) {
        if (releitura) iniciar_gravacao_atras(*escrito->arquivo, item.tamanho, contexto);
        return CopiaPendente(std::make_unique<CopiaPendente::Estado>(
            CopiaPendente::Estado{std::move(plano), std::move(*escrito)}));
    }
    auto desfecho = concluir(*escrito, item, contexto, buffer, plano, plano.substituicao);
    return terminar(std::move(desfecho), item, contexto, buffer, plano);
}

std::uint64_t CopiaPendente::bytes_em_escrita() const {
    const auto& adiada = estado_->escrito.adiada;
    return adiada ? adiada->bytes : 0;
}

void CopiaPendente::terminar_escrita(ContextoCopia& contexto) {
    (void)motor::terminar_escrita(estado_->escrito, contexto);
}

struct ConclusaoEmCurso::Estado {
    std::vector<const ItemCopia*> itens;
    // Declared before the re-reads, so that they end before the files go.
    std::vector<CopiaPendente> pendentes;
    // A write that failed is that file's answer.
    std::vector<std::optional<FalhaArquivo>> falhas;
    std::vector<Releitura> releituras;
    // The index in `pendentes` of each re-read.
    std::vector<std::size_t> relidos;
    std::optional<VerificacaoEmCurso> verificacao;
};

ConclusaoEmCurso::ConclusaoEmCurso(const std::vector<const ItemCopia*>& itens,
                                   std::vector<CopiaPendente> pendentes, ContextoCopia& contexto,
                                   BufferAlinhado& buffer)
    : estado_(std::make_unique<Estado>()) {
    Estado& e = *estado_;
    e.itens = itens;
    e.pendentes = std::move(pendentes);
    // Every write done before any re-read.
    e.falhas.resize(e.pendentes.size());
    e.releituras.reserve(e.pendentes.size());
    for (std::size_t i = 0; i < e.pendentes.size(); ++i) {
        Escrito& escrito = e.pendentes[i].estado_->escrito;
        if (auto r = terminar_escrita(escrito, contexto); !r) {
            e.falhas[i] = r.erro();
        } else if (escrito.digest) {
            e.releituras.push_back({&*escrito.arquivo, itens[i]->tamanho, &*escrito.digest});
            e.relidos.push_back(i);
        }
    }
    e.verificacao.emplace(e.releituras, contexto.opcoes.algoritmo, contexto.opcoes.relerDoDisco,
                          buffer, &contexto.pool, contexto.opcoes.discreto);
}

ConclusaoEmCurso::~ConclusaoEmCurso() = default;

std::vector<ResultadoArquivo> ConclusaoEmCurso::concluir(ContextoCopia& contexto,
                                                         BufferAlinhado& buffer) {
    Estado& e = *estado_;
    e.verificacao->concluir();
    std::vector<std::optional<Resposta<void, FalhaArquivo>>> verificadas(e.pendentes.size());
    for (std::size_t j = 0; j < e.relidos.size(); ++j)
        verificadas[e.relidos[j]] = std::move(e.releituras[j].resposta);

    std::vector<ResultadoArquivo> respostas;
    respostas.reserve(e.pendentes.size());
    for (std::size_t i = 0; i < e.pendentes.size(); ++i) {
        CopiaPendente::Estado& estado = *e.pendentes[i].estado_;
        const ItemCopia& item = *e.itens[i];
        Plano& plano = estado.plano;
        DesfechoTentativa desfecho =
            e.falhas[i] ? DesfechoTentativa{std::move(*e.falhas[i])}
                        : motor::concluir(estado.escrito, item, contexto, buffer, plano,
                                          plano.substituicao, std::move(verificadas[i]));
        respostas.push_back(terminar(std::move(desfecho), item, contexto, buffer, plano));
    }
    e.pendentes.clear();
    return respostas;
}

std::vector<ResultadoArquivo> concluir_copias(const std::vector<const ItemCopia*>& itens,
                                              std::vector<CopiaPendente> pendentes,
                                              ContextoCopia& contexto, BufferAlinhado& buffer) {
    return ConclusaoEmCurso(itens, std::move(pendentes), contexto, buffer)
        .concluir(contexto, buffer);
}

}  // namespace motor
