#include "motor/enumerar.h"

#include <algorithm>
#include <string>
#include <utility>

#include "motor/copiar.h"
#include "motor/trabalhador.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"

namespace motor {
namespace {

std::string relativo_de(const std::string& pai, std::string_view nome) {
    if (pai.empty()) return std::string(nome);
    std::string r;
    r.reserve(pai.size() + 1 + nome.size());
    r += pai;
    r += '/';
    r += nome;
    return r;
}

// An entry that went between the listing and its metadata is simply not there.
bool sumiu(const ErroWindows& erro) {
    const auto codigo = codigo_windows(erro);
    return codigo == ERRO_ARQUIVO_NAO_ENCONTRADO || codigo == ERRO_CAMINHO_NAO_ENCONTRADO;
}

bool em_circulo(const Ancestral* ancestral, IdPasta id) {
    for (; ancestral != nullptr; ancestral = ancestral->pai.get()) {
        if (ancestral->id == id) return true;
    }
    return false;
}

// Room for a batch up front, but never more than a usual batch: the size comes
// from the environment and may be far beyond what memory holds.
std::size_t reserva_lote(const ContextoEnumeracao& c) {
    return static_cast<std::size_t>(std::min(c.tamanho_lote, LOTE_PADRAO));
}

void registrar_erro(ContextoEnumeracao& c, Caminho caminho, std::string mensagem) {
    c.progresso->erros.fetch_add(1, std::memory_order_relaxed);
    std::lock_guard trava(c.mutex_erros);
    c.erros.push_back({std::move(caminho), std::move(mensagem), std::nullopt});
}

// Lowers the count of pending folders once a folder is done, even when its
// listing threw; the last one wakes every waiting thread.
class PastaConcluida {
  public:
    explicit PastaConcluida(ContextoEnumeracao& c) : c_(c) {}
    PastaConcluida(const PastaConcluida&) = delete;
    PastaConcluida& operator=(const PastaConcluida&) = delete;
    ~PastaConcluida() {
        if (c_.pastas_pendentes.fetch_sub(1, std::memory_order_acq_rel) == 1) c_.fila.fechar();
    }

  private:
    ContextoEnumeracao& c_;
};

void entrar_em_subpasta(ContextoEnumeracao& c, const PastaNaFila& item, const std::string& nome,
                        const Informacao& info, std::string relativo, bool link) {
    const IdPasta id = id_pasta(info);
    if (c.destino == id || em_circulo(item.ancestrais.get(), id)) return;

    const PastaPendente& pai = item.pasta;
    Caminho origem = juntar(pai.origem, nome);
    Caminho destino = juntar(pai.destino, nome);
    const std::uint32_t modo = info.modo & 0777;
    auto criada = criar_pasta_destino(destino, modo);
    if (!criada && aguardar_origem(destino, *c.progresso, *c.controle, c.montagens)) {
        criada = criar_pasta_destino(destino, modo);
    }
    if (!criada) {
        registrar_erro(c, std::move(destino), criada.erro());
        return;
    }
    const std::uint64_t profundidade = pai.profundidade + 1;
    PastaPendente pasta{std::move(origem), std::move(destino),  std::move(relativo), profundidade,
                        *criada,           pai.por_link || link};
    {
        std::lock_guard trava(c.mutex_registros);
        c.registros.push_back({pasta.origem, pasta.destino, info.criacao, info.acesso, info.escrita,
                               profundidade, info.atributos, *criada, modo});
        if (link && !pai.por_link) c.links.push_back(pasta);
    }
    c.pastas_pendentes.fetch_add(1, std::memory_order_acq_rel);
    c.fila.enviar(PastaNaFila{std::move(pasta),
                              std::make_shared<const Ancestral>(Ancestral{id, item.ancestrais})});
}

// One entry of the folder `item`: a subfolder goes to the queue, a file to the
// batch in hand, sent when full. False once no worker takes batches any more.
bool listar_entrada(ContextoEnumeracao& c, const PastaNaFila& item, const ListagemPasta& listagem,
                    const EntradaPasta& entrada, Lote& lote, std::uint64_t& bytes_lote,
                    bool com_padroes) {
    const PastaPendente& pasta = item.pasta;
    std::string relativo = com_padroes ? relativo_de(pasta.relativo, entrada.nome) : "";
    auto info = listagem.informacao(entrada, Links::nao_seguir);
    if (!info) {
        if (!sumiu(info.erro())) {
            registrar_erro(c, juntar(pasta.origem, entrada.nome), texto_erro_windows(info.erro()));
        }
        return true;
    }
    if (ignorada(c.filtros, entrada.nome, relativo, info->atributos)) return true;

    // A link is what it leads to: a file is copied from its target, with
    // the target's size and times; one that leads nowhere stays a file
    // whose copy reports it.
    const bool link = info->tipo == TipoEntrada::link;
    if (link) {
        if (auto alvo = listagem.informacao(entrada, Links::seguir)) info = std::move(alvo);
    }

    switch (info->tipo) {
        case TipoEntrada::pasta:
            if (!link || (c.seguirLinks && pasta.profundidade < PROFUNDIDADE_LINKS)) {
                entrar_em_subpasta(c, item, entrada.nome, *info, std::move(relativo), link);
            }
            break;
        case TipoEntrada::arquivo:
        case TipoEntrada::link:
            c.progresso->arquivos_encontrados.fetch_add(1, std::memory_order_relaxed);
            c.progresso->bytes_encontrados.fetch_add(info->tamanho, std::memory_order_relaxed);
            lote.push_back({juntar(pasta.origem, entrada.nome), juntar(pasta.destino, entrada.nome),
                            info->tamanho, info->criacao, info->acesso, info->escrita,
                            info->atributos, pasta.destino_novo, pasta.por_link});
            bytes_lote += info->tamanho;
            if (lote_cheio(lote.size(), bytes_lote, c.tamanho_lote)) {
                const bool enviado = c.lotes.enviar(std::move(lote));
                lote = {};
                lote.reserve(reserva_lote(c));
                bytes_lote = 0;
                if (!enviado) return false;
            }
            break;
        case TipoEntrada::outro:  // a FIFO, socket or device: nothing to copy
            registrar_erro(c, juntar(pasta.origem, entrada.nome), MENSAGEM_NAO_E_ARQUIVO);
            break;
    }
    return true;
}

void listar_pasta(ContextoEnumeracao& c, const PastaNaFila& item) {
    const PastaPendente& pasta = item.pasta;
    auto listagem = ListagemPasta::abrir(pasta.origem);
    if (!listagem && aguardar_origem(pasta.origem, *c.progresso, *c.controle, c.montagens)) {
        listagem = ListagemPasta::abrir(pasta.origem);
    }
    if (!listagem) {
        registrar_erro(c, pasta.origem, texto_erro_windows(listagem.erro()));
        return;
    }

    const bool com_padroes = !c.filtros.padroes.empty();
    Lote lote;
    lote.reserve(reserva_lote(c));
    std::uint64_t bytes_lote = 0;
    // The entries in blocks, each block's metadata read from the drive
    // together before its entries are looked at one by one.
    std::vector<EntradaPasta> bloco;
    for (;;) {
        bloco.clear();
        while (bloco.size() < ENTRADAS_POR_BLOCO) {
            auto entrada = listagem->proxima();
            if (!entrada) break;
            bloco.push_back(std::move(*entrada));
        }
        if (bloco.empty()) break;
        listagem->pre_ler_informacoes(bloco);
        for (const EntradaPasta& entrada : bloco) {
            if (!listar_entrada(c, item, *listagem, entrada, lote, bytes_lote, com_padroes)) {
                return;
            }
        }
    }
    // Entries past a failure are missing: one error says so for the folder.
    if (listagem->erro()) registrar_erro(c, pasta.origem, texto_erro_windows(*listagem->erro()));
    if (!lote.empty()) c.lotes.enviar(std::move(lote));
}

}  // namespace

bool ignorada(const Filtros& filtros, std::string_view nome, std::string_view relativo,
              std::uint32_t atributos) {
    if (!filtros.padroes.empty() && casa_algum(filtros.padroes, nome, relativo)) return true;
    if (filtros.ignorarOcultos && (atributos & ATRIBUTO_OCULTO) != 0) return true;
    return filtros.ignorarSistema && (atributos & ATRIBUTO_SISTEMA) != 0;
}

bool filtros_deixam_algo(const Caminho& origem, const Filtros& filtros,
                         std::optional<std::uint64_t> tamanho_maximo) {
    const auto grande = [&](const Informacao& info) {
        return tamanho_maximo && info.tipo != TipoEntrada::pasta && info.tamanho > *tamanho_maximo;
    };
    auto raiz = ler_informacao(origem, Links::seguir);
    if (!raiz) return false;
    if (raiz->tipo != TipoEntrada::pasta) return grande(*raiz);
    if (filtros.padroes.empty() && !filtros.ignorarOcultos && !filtros.ignorarSistema &&
        !tamanho_maximo) {
        return false;
    }

    // What cannot be read cannot be cleared: the copy then decides.
    const bool com_padroes = !filtros.padroes.empty();
    std::vector<std::pair<Caminho, std::string>> pilha{{origem, ""}};
    while (!pilha.empty()) {
        auto [pasta, relativo_pasta] = std::move(pilha.back());
        pilha.pop_back();
        auto listagem = ListagemPasta::abrir(pasta);
        if (!listagem) return true;
        while (auto entrada = listagem->proxima()) {
            std::string relativo = com_padroes ? relativo_de(relativo_pasta, entrada->nome) : "";
            auto info = listagem->informacao(*entrada, Links::nao_seguir);
            if (!info) return true;
            if (ignorada(filtros, entrada->nome, relativo, info->atributos)) return true;
            if (info->tipo == TipoEntrada::link) {
                // A rename moves a link as it is; only a file behind one is
                // measured by the size limit.
                auto alvo = listagem->informacao(*entrada, Links::seguir);
                if (alvo && grande(*alvo)) return true;
            } else if (info->tipo == TipoEntrada::pasta) {
                pilha.emplace_back(juntar(pasta, entrada->nome), std::move(relativo));
            } else if (grande(*info)) {
                return true;
            }
        }
        if (listagem->erro()) return true;
    }
    return false;
}

void enfileirar_origem(ContextoEnumeracao& contexto, PastaPendente pasta, IdPasta id) {
    contexto.pastas_pendentes.fetch_add(1, std::memory_order_acq_rel);
    contexto.fila.enviar(
        PastaNaFila{std::move(pasta), std::make_shared<const Ancestral>(Ancestral{id, nullptr})});
}

void enumerar_pastas(ContextoEnumeracao& contexto) {
    if (contexto.discreto) modo_segundo_plano();
    for (;;) {
        auto item = contexto.fila.receber_ate(FilaSemLimite<PastaNaFila>::Relogio::now() +
                                              ESPERA_FILA_PASTAS);
        if (!item) {
            if (contexto.pastas_pendentes.load(std::memory_order_acquire) == 0) return;
            continue;
        }
        PastaConcluida concluida(contexto);
        if (!contexto.controle->cancelado.load()) listar_pasta(contexto, *item);
    }
}

bool aguardar_origem(const Caminho& caminho, Progresso& progresso, Controle& controle,
                     const VolumesMontados* montagens) {
    const auto raiz =
        montagens != nullptr ? raiz_unidade(*montagens, caminho) : raiz_unidade(caminho);
    if (!raiz || unidade_presente(*raiz)) return false;
    {
        std::lock_guard trava(progresso.mutex_desconectada);
        progresso.desconectada = raiz->raiz;
    }
    controle.pausar();
    // The job's monitor resumes it once the drive answers; a run without one
    // (the command-line driver) must not wait for ever, so the walk looks too.
    while (controle.pausado()) {
        if (!controle.dormir_ate(std::chrono::steady_clock::now() + INTERVALO_SONDAGEM)) {
            return false;
        }
        if (unidade_presente(*raiz)) {
            {
                std::lock_guard trava(progresso.mutex_desconectada);
                if (progresso.desconectada == raiz->raiz) progresso.desconectada.reset();
            }
            controle.retomar();
        }
    }
    return controle.aguardar();
}

Resposta<bool, std::string> criar_pasta_destino(const Caminho& caminho, std::uint32_t modo) {
    const auto criada = criar_pasta(caminho, modo | 0700);
    if (criada && *criada) return true;
    // Something is there already: a folder, or a link, whatever it leads to.
    const auto propria = ler_informacao(caminho, Links::nao_seguir);
    if (propria && propria->tipo == TipoEntrada::link) {
        return std::string(MENSAGEM_LINK_NO_DESTINO);
    }
    if (!criada) return texto_erro_windows(criada.erro());
    if (!propria) return texto_erro_windows(propria.erro());
    return false;
}

void concluir_modo_pasta(const RegistroPasta& registro) {
    const std::uint32_t faltam = 0700 & ~registro.modo;
    if (!registro.criada || faltam == 0) return;
    auto pasta = Arquivo::abrir(registro.destino, {.pasta = true});
    if (!pasta) return;
    if (const auto info = pasta->informacao()) (void)pasta->definir_modo(info->modo & ~faltam);
}

}  // namespace motor
