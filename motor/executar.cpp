#include "motor/executar.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "motor/blocos.h"
#include "motor/copiar.h"
#include "motor/dimensionamento.h"
#include "motor/metadados.h"
#include "motor/padroes.h"
#include "motor/trabalhador.h"
#include "motor/unidade.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/win.h"

namespace motor {
namespace {

using Relogio = std::chrono::steady_clock;

// Threads of one run. Each is joined before the group goes, also on the way
// out of a failed run; the first exception a thread let out is kept.
class GrupoThreads {
  public:
    GrupoThreads() = default;
    GrupoThreads(const GrupoThreads&) = delete;
    GrupoThreads& operator=(const GrupoThreads&) = delete;
    ~GrupoThreads() { aguardar(); }

    // A thread that cannot be started is a failure of the group like any
    // other: the run goes on with the threads it has and fails at its end.
    template <class F>
    void iniciar(std::string_view nome, F corpo) {
        try {
            threads_.emplace_back([this, nome, corpo = std::move(corpo)]() mutable {
                nomear_thread(nome);
                try {
                    corpo();
                } catch (...) {
                    guardar(std::current_exception());
                }
            });
        } catch (...) {
            guardar(std::current_exception());
        }
    }

    // Joins every thread; the first failure, if any.
    std::exception_ptr aguardar() {
        for (auto& t : threads_) {
            if (t.joinable()) t.join();
        }
        threads_.clear();
        std::lock_guard trava(mutex_);
        return falha_;
    }

  private:
    void guardar(std::exception_ptr falha) {
        std::lock_guard trava(mutex_);
        if (!falha_) falha_ = std::move(falha);
    }

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::exception_ptr falha_;
};

std::chrono::nanoseconds desde(Relogio::time_point inicio) {
    return std::max(Relogio::now() - inicio, Relogio::duration::zero());
}

ItemCopia item_de(Caminho origem, Caminho destino, const Informacao& info) {
    return {std::move(origem), std::move(destino), info.tamanho,   info.criacao,
            info.acesso,       info.escrita,       info.atributos, false};
}

void contar_encontrado(Progresso& progresso, std::uint64_t tamanho) {
    progresso.arquivos_encontrados.fetch_add(1, std::memory_order_relaxed);
    progresso.bytes_encontrados.fetch_add(tamanho, std::memory_order_relaxed);
}

// The destination folder and every folder above it, as the file system links
// them (pasta_acima), so a path through links or bind mounts is no disguise.
// A destination not made yet starts from its deepest folder that exists: an
// origin that holds that one would hold the destination too.
struct PastasDoDestino {
    std::vector<IdPasta> ids;
    bool existe = false;  // ids.front() is the destination itself
};

PastasDoDestino pastas_do_destino(const Caminho& destino) {
    PastasDoDestino pastas;
    Caminho atual = destino;
    auto info = ler_informacao(atual, Links::seguir);
    for (Caminho pai = pasta_pai(atual); !info && info.erro().nao_encontrado() && !pai.empty();
         pai = pasta_pai(atual)) {
        atual = std::move(pai);
        info = ler_informacao(atual, Links::seguir);
    }
    pastas.existe = info && atual == destino;
    for (; info && info->tipo == TipoEntrada::pasta; info = ler_informacao(atual, Links::seguir)) {
        const IdPasta id = id_pasta(*info);
        if (!pastas.ids.empty() && pastas.ids.back() == id) break;  // ".." of the root is the root
        pastas.ids.push_back(id);
        atual = pasta_acima(atual);
    }
    return pastas;
}

// An origin folder the destination is, or lies in, cannot be copied there: it
// would copy into itself, and in move mode its deletion would take the copy.
// Nor can one whose copy would be itself (the destination is its parent).
std::optional<std::string_view> destino_dentro(const Caminho& origem, const Caminho& destino,
                                               const PastasDoDestino& do_destino) {
    const std::string nome = nome_final(origem);
    if (nome.empty()) return std::nullopt;  // a root is passed over anyway
    const auto info = ler_informacao(origem, Links::seguir);
    if (!info || info->tipo != TipoEntrada::pasta || do_destino.ids.empty()) return std::nullopt;
    const IdPasta id = id_pasta(*info);
    if (do_destino.existe) {
        const auto copia = ler_informacao(juntar(destino, nome), Links::seguir);
        if (do_destino.ids.front() == id || (copia && id_pasta(*copia) == id)) {
            return MENSAGEM_DESTINO_E_ORIGEM;
        }
    }
    const auto& ids = do_destino.ids;
    if (std::find(ids.begin(), ids.end(), id) != ids.end()) {
        return MENSAGEM_DESTINO_NA_ORIGEM;
    }
    return std::nullopt;
}

// A move within one volume takes the origin whole with one rename, unless a
// filter would have kept part of it where it is.
bool mover_inteira(const Caminho& origem, const Caminho& destino, const Filtros& filtros,
                   const Opcoes& opcoes) {
    const std::string nome = nome_final(origem);
    if (nome.empty()) return false;
    const auto raiz_origem = raiz_volume(origem);
    const auto raiz_destino = raiz_volume(destino);
    if (!raiz_origem || !raiz_destino || *raiz_origem != *raiz_destino) return false;
    const Caminho alvo = juntar(destino, nome);
    if (ler_informacao(alvo, Links::nao_seguir)) return false;
    if (filtros_deixam_algo(origem, filtros, opcoes.tamanhoMaximo)) return false;
    return renomear_sem_substituir(origem, alvo).ok();
}

struct OrigemPasta {
    Caminho origem;
    Caminho destino;
    bool criada = false;
    IdPasta id;
    bool link = false;  // reached through a link: its folders are not ours to remove
};

// What the walk and the workers are given: the origins that are files as
// items, the origin folders with their destination folders made.
struct OrigensPreparadas {
    std::vector<ItemCopia> arquivos;
    std::vector<OrigemPasta> pastas;
    std::vector<RegistroPasta> registros;
};

// Origin-level failures go to `resultado` without raising Progresso.erros.
OrigensPreparadas preparar_origens(const std::vector<Caminho>& origens, const Caminho& destino,
                                   Progresso& progresso, Resultado& resultado) {
    OrigensPreparadas p;
    for (const auto& origem : origens) {
        const std::string nome = nome_final(origem);
        if (nome.empty()) continue;
        const auto info = ler_informacao(origem, Links::seguir);
        if (!info) {
            resultado.erros.push_back({origem, mensagem_sistema(info.erro().codigo), std::nullopt});
            continue;
        }
        const Caminho alvo = juntar(destino, nome);
        if (info->tipo == TipoEntrada::pasta) {
            const std::uint32_t modo = info->modo & 0777;
            const auto criada = criar_pasta_destino(alvo, modo);
            if (!criada) {
                resultado.erros.push_back({alvo, criada.erro(), std::nullopt});
                continue;
            }
            p.registros.push_back({origem, alvo, info->criacao, info->acesso, info->escrita, 0,
                                   info->atributos, *criada, modo});
            const auto propria = ler_informacao(origem, Links::nao_seguir);
            p.pastas.push_back({origem, alvo, *criada, id_pasta(*info),
                                !propria || propria->tipo == TipoEntrada::link});
        } else if (info->tipo == TipoEntrada::arquivo) {
            contar_encontrado(progresso, info->tamanho);
            p.arquivos.push_back(item_de(origem, alvo, *info));
        } else {
            resultado.erros.push_back({origem, MENSAGEM_NAO_E_ARQUIVO, std::nullopt});
        }
    }
    return p;
}

void aplicar_pasta(const RegistroPasta& registro, const Opcoes& opcoes) {
    constexpr std::uint8_t COMPARTILHAR_PASTA = COMPARTILHAR_LEITURA | COMPARTILHAR_ESCRITA;
    auto destino = Arquivo::abrir(registro.destino, {.compartilhar = COMPARTILHAR_PASTA,
                                                     .pasta = true,
                                                     .com_permissoes = opcoes.copiarPermissoes});
    if (!destino) return;
    if (opcoes.copiarPermissoes) {
        if (auto origem = Arquivo::abrir(
                registro.origem,
                {.compartilhar = COMPARTILHAR_PASTA, .pasta = true, .com_permissoes = true})) {
            (void)transferir_permissoes(*origem, *destino);
        }
    }
    if (opcoes.manterDatas) {
        FileTime criacao = registro.criacao;
        FileTime acesso = registro.acesso;
        FileTime escrita = registro.escrita;
        std::uint32_t atributos = registro.atributos;
        if (const auto agora = ler_informacao(registro.origem, Links::seguir)) {
            criacao = agora->criacao;
            acesso = agora->acesso;
            escrita = agora->escrita;
            atributos = agora->atributos;
        }
        (void)aplicar_datas_e_atributos(*destino, acesso, escrita, atributos & MASCARA_ATRIBUTOS,
                                        criacao);
    }
}

// Deepest first, so that a parent is finished after its children: emptied
// created folders go, then times and permissions are set on what is left.
void concluir_pastas(std::vector<RegistroPasta> registros, const Opcoes& opcoes) {
    std::stable_sort(registros.begin(), registros.end(),
                     [](const RegistroPasta& a, const RegistroPasta& b) {
                         return a.profundidade > b.profundidade;
                     });
    if (!opcoes.copiarPastasVazias) {
        std::erase_if(registros,
                      [](const RegistroPasta& r) { return r.criada && remover_pasta(r.destino); });
    }
    for (const auto& registro : registros)
        concluir_modo_pasta(registro);
    if (opcoes.manterDatas || opcoes.copiarPermissoes) {
        for (const auto& registro : registros)
            aplicar_pasta(registro, opcoes);
    }
}

// Whether `caminho` lies below the folder `pasta`.
bool abaixo_de(const Caminho& caminho, const Caminho& pasta) {
    if (caminho.size() <= pasta.size() || !caminho.starts_with(pasta)) return false;
    const char separador = caminho[pasta.size()];
    return separador == '/' || separador == '\\';
}

// Whether a move took everything a followed link leads to: nothing below it,
// or below its copy, failed, was skipped or waits for a decision, and the
// filters passed nothing over.
bool tudo_copiado(const PastaPendente& link, const Resultado& r, const Filtros& filtros,
                  const Opcoes& opcoes) {
    const auto abaixo = [&](const Caminho& c) {
        return abaixo_de(c, link.origem) || abaixo_de(c, link.destino);
    };
    for (const auto& e : r.erros) {
        if (abaixo(e.caminho) || (e.destino && abaixo(*e.destino))) return false;
    }
    for (const auto& p : r.pulados) {
        if (abaixo(p.caminho)) return false;
    }
    for (const auto& c : r.conflitos) {
        if (abaixo(c.origem)) return false;
    }
    return !filtros_deixam_algo(link.origem, filtros, opcoes.tamanhoMaximo);
}

// Descriptors a run that re-reads from the drive may hold at once, with room
// to spare: the files waiting for their re-read (LIMITE_RELEITURAS, two
// each while re-read), those handed to the write-back threads, and each
// worker's few.
constexpr std::uint64_t DESCRITORES_EXECUCAO = 1024;

// Starts the workers on one channel and hands them every batch; joins them
// once the channel's last sender (the walk's included) is gone.
class Trabalhadores {
  public:
    Trabalhadores(std::uint64_t quantos, ContextoCopia& contexto, ResultadoCompartilhado& resultado)
        : contexto_(contexto), gravacao_(gravadores(quantos), contexto.opcoes.discreto) {
        // Grown once here rather than step by step under the workers, for
        // the runs that hold many files open: growing it costs a wait too.
        if (contexto.opcoes.relerDoDisco &&
            contexto.opcoes.algoritmo != Algoritmo::SEM_VERIFICACAO) {
            reservar_descritores(DESCRITORES_EXECUCAO);
        }
        contexto.gravacao = &gravacao_;
        auto [emissor, receptor] = criar_canal<Lote>(CAPACIDADE_CANAL_LOTES);
        emissor_ = std::move(emissor);
        for (std::uint64_t i = 0; i < quantos; ++i) {
            grupo_.iniciar("vk-copia", [r = receptor, &contexto, &resultado]() mutable {
                trabalhador_copia(std::move(r), contexto, resultado);
            });
        }
    }

    Emissor<Lote> emissor() const { return emissor_; }

    // Batches that cannot go because no worker is left are dropped.
    void enviar(std::vector<ItemCopia> itens) {
        for (auto& lote : cortar_em_lotes(std::move(itens), tamanho_lote())) {
            if (!emissor_.enviar(std::move(lote))) return;
        }
    }

    Trabalhadores(const Trabalhadores&) = delete;
    Trabalhadores& operator=(const Trabalhadores&) = delete;
    ~Trabalhadores() { terminar(); }

    // The workers' first failure, once they are joined and every file they
    // handed over is closed.
    std::exception_ptr terminar() {
        emissor_.fechar();
        auto falha = grupo_.aguardar();
        gravacao_.terminar();
        contexto_.gravacao = nullptr;
        return falha;
    }

  private:
    ContextoCopia& contexto_;
    GravacaoAtras gravacao_;  // outlives the workers that hand it files
    GrupoThreads grupo_;      // joined after the channel is closed
    Emissor<Lote> emissor_;
};

}  // namespace

std::vector<Lote> cortar_em_lotes(std::vector<ItemCopia> itens, std::uint64_t tamanho) {
    const std::uint64_t n = std::max<std::uint64_t>(tamanho, 1);
    std::vector<Lote> lotes;
    Lote lote;
    std::uint64_t bytes = 0;
    for (auto& item : itens) {
        bytes += item.tamanho;
        lote.push_back(std::move(item));
        if (lote_cheio(lote.size(), bytes, n)) {
            lotes.push_back(std::exchange(lote, {}));
            bytes = 0;
        }
    }
    if (!lote.empty()) lotes.push_back(std::move(lote));
    return lotes;
}

void apagar_temporarios(ContextoCopia& contexto) {
    std::lock_guard trava(contexto.mutex_temporarios);
    for (const auto& caminho : contexto.temporarios)
        (void)apagar_temporario_livre(caminho);
    contexto.temporarios.clear();
}

void remover_pastas_vazias(const Caminho& pasta, const Caminho& destino) {
    // Names first, so that a deep tree holds one open listing at a time.
    std::vector<std::string> subpastas;
    if (auto listagem = ListagemPasta::abrir(pasta)) {
        while (auto entrada = listagem->proxima()) {
            if (entrada->tipo == TipoEntrada::pasta) subpastas.push_back(std::move(entrada->nome));
        }
    }
    for (const auto& nome : subpastas)
        remover_pastas_vazias(juntar(pasta, nome), juntar(destino, nome));
    const auto copia = ler_informacao(destino, Links::seguir);
    if (copia && copia->tipo == TipoEntrada::pasta) (void)remover_pasta(pasta);
}

namespace {

// The origins in their long form, each named by what it leads to when it ends
// in "." or ".."; the ones that cannot be are errors of the run.
std::vector<Caminho> origens_longas(const PedidoMotor& pedido, Resultado& resultado) {
    std::vector<Caminho> origens;
    for (const auto& origem : pedido.origens) {
        auto longa = caminho_longo(origem);
        if (!longa) continue;
        auto nomeada = sem_ponto_final(*longa);
        if (!nomeada) {
            resultado.erros.push_back(
                {*longa, mensagem_sistema(nomeada.erro().codigo), std::nullopt});
            continue;
        }
        origens.push_back(std::move(*nomeada));
    }
    return origens;
}

// Takes out the origins the destination lies inside, each an error of the
// run; answers how many.
std::size_t recusar_origens(std::vector<Caminho>& origens, const Caminho& destino,
                            const PastasDoDestino& acima, Resultado& resultado) {
    std::size_t recusadas = 0;
    std::erase_if(origens, [&](const Caminho& origem) {
        const auto recusa = destino_dentro(origem, destino, acima);
        if (recusa) resultado.erros.push_back({origem, std::string(*recusa), std::nullopt});
        recusadas += recusa ? 1 : 0;
        return recusa.has_value();
    });
    return recusadas;
}

// What the walk and the workers leave for the run's end.
struct Caminhada {
    std::exception_ptr falha;
    std::vector<RegistroPasta> registros;
    std::vector<ErroArquivo> erros;
    std::vector<PastaPendente> links;
};

// The copy itself: the workers take the origins' files and the files the
// walkers find in the origins' folders, until both are done.
Caminhada copiar_origens(OrigensPreparadas& preparadas, const PastasDoDestino& do_destino,
                         const Filtros& filtros, ContextoCopia& contexto,
                         ResultadoCompartilhado& compartilhado, std::uint64_t workers) {
    const Opcoes& opcoes = contexto.opcoes;
    Caminhada c;
    Trabalhadores trabalhadores(workers, contexto, compartilhado);
    trabalhadores.enviar(std::move(preparadas.arquivos));
    {
        ContextoEnumeracao enumeracao(filtros, opcoes, tamanho_lote(), contexto.progresso,
                                      contexto.controle, trabalhadores.emissor());
        if (do_destino.existe) enumeracao.destino = do_destino.ids.front();
        if (contexto.montagens) enumeracao.montagens = &*contexto.montagens;
        for (const auto& pasta : preparadas.pastas) {
            PastaPendente pendente{pasta.origem, pasta.destino, "", 0, pasta.criada, pasta.link};
            if (pasta.link) c.links.push_back(pendente);
            enfileirar_origem(enumeracao, std::move(pendente), pasta.id);
        }
        {
            GrupoThreads caminhantes;
            for (std::uint64_t i = 0; i < enumeradores(opcoes.discreto); ++i) {
                caminhantes.iniciar("vk-enumerar", [&] { enumerar_pastas(enumeracao); });
            }
            c.falha = caminhantes.aguardar();
        }
        contexto.progresso->enumeracao_concluida.store(true);
        c.registros = std::move(enumeracao.registros);
        c.erros = std::move(enumeracao.erros);
        c.links.insert(c.links.end(), std::make_move_iterator(enumeracao.links.begin()),
                       std::make_move_iterator(enumeracao.links.end()));
    }
    if (auto f = trabalhadores.terminar(); !c.falha) c.falha = f;
    return c;
}

// A move's end: what a followed link leads to stays, and the link goes once
// all of it is copied, so that its folder can go too; then the origins'
// folders left empty.
void acabar_movimento(const std::vector<PastaPendente>& links,
                      const std::vector<OrigemPasta>& pastas, const Resultado& resultado,
                      const Filtros& filtros, const Opcoes& opcoes) {
    for (const auto& link : links) {
        if (tudo_copiado(link, resultado, filtros, opcoes)) (void)apagar(link.origem);
    }
    for (const auto& pasta : pastas) {
        if (!pasta.link) remover_pastas_vazias(pasta.origem, pasta.destino);
    }
}

}  // namespace

Resultado executar_pedido(const PedidoMotor& pedido, std::shared_ptr<Progresso> progresso,
                          std::shared_ptr<Controle> controle) {
    const auto inicio = Relogio::now();
    const Opcoes& opcoes = pedido.opcoes;
    Resultado resultado;

    const auto destino_longo = caminho_longo(pedido.destino);
    if (!destino_longo) {
        resultado.erros.push_back({pedido.destino, destino_longo.erro().mensagem, std::nullopt});
        return resultado;
    }
    const Caminho& destino = *destino_longo;
    std::vector<Caminho> origens = origens_longas(pedido, resultado);
    const TipoUnidade tipo_origem =
        origens.empty() ? TipoUnidade::Desconhecido : tipo_unidade(origens.front());

    // Refused before anything is made, so that a destination inside a refused
    // origin is not left there as an empty folder; once it is made, again,
    // since a ".." past a folder not made yet leads somewhere only then.
    const std::size_t recusadas =
        recusar_origens(origens, destino, pastas_do_destino(destino), resultado);
    if (recusadas > 0 && origens.empty()) {
        resultado.duracao = desde(inicio);
        return resultado;
    }
    if (const auto criado = criar_pastas(destino); !criado) {
        resultado.erros.clear();
        resultado.erros.push_back(
            {pedido.destino,
             std::string(MENSAGEM_CRIAR_DESTINO) + mensagem_sistema(criado.erro().codigo),
             std::nullopt});
        return resultado;
    }
    const PastasDoDestino do_destino = pastas_do_destino(destino);
    recusar_origens(origens, destino, do_destino, resultado);

    const TipoUnidade tipo_destino = tipo_unidade(destino);
    const Filtros filtros{dividir_padroes(opcoes.ignorarPadroes), opcoes.ignorarOcultos,
                          opcoes.ignorarSistema};
    if (opcoes.modo == Modo::mover) {
        std::erase_if(origens, [&](const Caminho& origem) {
            const bool movida = mover_inteira(origem, destino, filtros, opcoes);
            if (movida) ++resultado.renomeados;
            return movida;
        });
    }
    OrigensPreparadas preparadas = preparar_origens(origens, destino, *progresso, resultado);

    ContextoCopia contexto(opcoes, bloco_pedido(opcoes, tipo_origem, tipo_destino), progresso,
                           controle);
    ResultadoCompartilhado compartilhado;
    compartilhado.resultado = std::move(resultado);
    Caminhada caminhada = copiar_origens(preparadas, do_destino, filtros, contexto, compartilhado,
                                         trabalhadores_pedido(opcoes, tipo_origem, tipo_destino));
    apagar_temporarios(contexto);
    if (caminhada.falha) std::rethrow_exception(caminhada.falha);

    resultado = std::move(compartilhado.resultado);
    resultado.erros.insert(resultado.erros.end(), std::make_move_iterator(caminhada.erros.begin()),
                           std::make_move_iterator(caminhada.erros.end()));
    resultado.cancelada = controle->cancelado.load();
    caminhada.registros.insert(caminhada.registros.end(),
                               std::make_move_iterator(preparadas.registros.begin()),
                               std::make_move_iterator(preparadas.registros.end()));
    concluir_pastas(std::move(caminhada.registros), opcoes);
    if (opcoes.modo == Modo::mover && !resultado.cancelada) {
        acabar_movimento(caminhada.links, preparadas.pastas, resultado, filtros, opcoes);
    }
    resultado.duracao = desde(inicio);
    return resultado;
}

Resultado executar_lista(const std::vector<ParCopia>& pares, const Opcoes& opcoes,
                         std::shared_ptr<Progresso> progresso, std::shared_ptr<Controle> controle,
                         Encontrados encontrados) {
    const auto inicio = Relogio::now();
    const bool contar = encontrados == Encontrados::contar;
    Resultado resultado;
    std::vector<ItemCopia> itens;
    for (const auto& par : pares) {
        auto origem = caminho_longo(par.origem);
        auto destino = caminho_longo(par.destino);
        if (!origem || !destino) continue;
        const auto info = ler_informacao(*origem, Links::seguir);
        if (!info) {
            resultado.erros.push_back(
                {*origem, mensagem_sistema(info.erro().codigo), std::nullopt});
            continue;
        }
        if (info->tipo != TipoEntrada::arquivo) {
            resultado.erros.push_back({*origem, MENSAGEM_NAO_E_ARQUIVO, std::nullopt});
            continue;
        }
        // A failure here is the copy's to report, with the pair's destination.
        if (const Caminho pasta = pasta_pai(*destino); !pasta.empty()) (void)criar_pastas(pasta);
        if (contar) contar_encontrado(*progresso, info->tamanho);
        itens.push_back(item_de(std::move(*origem), std::move(*destino), *info));
    }
    if (contar) progresso->enumeracao_concluida.store(true);

    ContextoCopia contexto(opcoes, BLOCO_PADRAO, progresso, controle);
    ResultadoCompartilhado compartilhado;
    compartilhado.resultado = std::move(resultado);
    std::exception_ptr falha;
    {
        Trabalhadores trabalhadores(trabalhadores_lista(opcoes), contexto, compartilhado);
        trabalhadores.enviar(std::move(itens));
        falha = trabalhadores.terminar();
    }
    apagar_temporarios(contexto);
    if (falha) std::rethrow_exception(falha);

    resultado = std::move(compartilhado.resultado);
    resultado.cancelada = controle->cancelado.load();
    resultado.duracao = desde(inicio);
    return resultado;
}

}  // namespace motor
