#include "motor/trabalhador.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <new>
#include <optional>
#include <type_traits>
#include <utility>

#include "motor/blocos.h"
#include "motor/copiar.h"
#include "motor/win/volumes.h"
#include "motor/win/win.h"

namespace motor {
namespace {

namespace ra = resultado_arquivo;

// Never waits: when another thread holds the member, this update is skipped.
void mostrar_arquivo_atual(Progresso& progresso, const ItemCopia& item) {
    std::unique_lock trava(progresso.mutex_arquivo_atual, std::try_to_lock);
    if (!trava.owns_lock()) return;
    progresso.arquivo_atual = ArquivoAtual{item.origem, item.tamanho, progresso.bytes_copiados};
}

// Pauses the job until the lost drive at `raiz` is back; false when the job
// is cancelled meanwhile.
bool aguardar_unidade(ContextoCopia& contexto, const Caminho& raiz) {
    Controle& controle = *contexto.controle;
    Progresso& progresso = *contexto.progresso;
    {
        std::lock_guard trava(progresso.mutex_desconectada);
        progresso.desconectada = raiz;
    }
    controle.pausar();
    const auto sonda = contexto.montagens ? raiz_unidade(*contexto.montagens, raiz) : std::nullopt;
    while (controle.pausado()) {
        if (!controle.dormir_ate(std::chrono::steady_clock::now() + INTERVALO_SONDAGEM)) {
            return false;
        }
        if (sonda && unidade_presente(*sonda)) {
            {
                std::lock_guard trava(progresso.mutex_desconectada);
                if (progresso.desconectada == raiz) progresso.desconectada.reset();
            }
            controle.retomar();
        }
    }
    return controle.aguardar();
}

// Starts the reads of the files of `lote` from `atual` on, within the
// read-ahead's bounds, that `adiante` (the files started so far) leaves out.
void ler_adiante(const std::vector<ItemCopia>& lote, std::size_t atual, std::size_t& adiante) {
    std::vector<PreLeitura> arquivos;
    std::uint64_t bytes = 0;
    std::size_t fim = atual;
    for (; fim < lote.size() && fim - atual < PRE_LEITURA_ARQUIVOS; ++fim) {
        bytes += lote[fim].tamanho;
        if (bytes > PRE_LEITURA_BYTES) break;
        if (fim >= adiante) arquivos.push_back({&lote[fim].origem, lote[fim].tamanho});
    }
    adiante = std::max(adiante, fim);
    pre_ler(arquivos);
}

// A batch in a worker's hands, with how far its read-ahead went.
struct EmMaos {
    std::vector<ItemCopia> itens;
    // Its first file is not in the cache: it is read ahead. A batch whose
    // first file the cache holds is taken as read before: reading it ahead
    // would only cost the opens.
    bool ler_antes = false;
    // The files whose reads were started, from the first.
    std::size_t adiante = 0;
};

std::optional<EmMaos> em_maos(std::optional<std::vector<ItemCopia>> lote) {
    if (!lote) return std::nullopt;
    const bool ler_antes = !lote->empty() && !Arquivo::em_cache(lote->front().origem,
                                                                std::min(lote->front().tamanho,
                                                                         LIMITE_ARQUIVO_PEQUENO));
    return EmMaos{std::move(*lote), ler_antes, 0};
}

// One worker: its buffers, the files it has written and that wait for their
// re-read, and the re-reads in flight.
class Trabalhador {
  public:
    Trabalhador(ContextoCopia& contexto, ResultadoCompartilhado& resultado)
        : contexto_(contexto), resultado_(resultado), liberar_antes_([this] { liberar(); }) {
        // The second buffer holds the re-reads in flight while the first copies.
        try {
            buffer_ = BufferAlinhado(LIMITE_ARQUIVO_PEQUENO);
            buffer_releitura_ = BufferAlinhado(LIMITE_ARQUIVO_PEQUENO);
        } catch (const std::bad_alloc&) {
            throw ErroFatal(MENSAGEM_SEM_MEMORIA);
        }
    }

    // Copies the batch in hand; `seguinte` may take the next one from the
    // channel early, so that its first files are read ahead.
    void copiar_lote(EmMaos& lote, Receptor<std::vector<ItemCopia>>& receptor,
                     std::optional<EmMaos>& seguinte) {
        std::vector<ItemCopia>& itens = lote.itens;
        for (std::size_t i = 0; i < itens.size(); ++i) {
            ler_adiante_do(lote, i, receptor, seguinte);
            // A pause holds no written file back from its end, nor does a
            // slow run for long.
            if (contexto_.controle->pausado() ||
                (retendo_ &&
                 std::chrono::steady_clock::now() - retido_desde_ >= contexto_.espera_nome)) {
                concluir_todas();
            }
            // After a cancel the rest of the channel is drained unrecorded, so
            // no sender stays blocked on a full channel.
            if (!contexto_.controle->aguardar()) continue;
            copiar_item(itens[i]);
        }
    }

    void concluir_todas() {
        concluir(antiga_);
        concluir(nova_);
        retendo_ = false;
    }

  private:
    // Files written and waiting for their re-read, in two halves, each with
    // the items it holds: the older half is re-read once the newer one is
    // full, so its write-back ran while the newer half was written, and the
    // re-read finds it on the drive instead of waiting for it. Its re-reads
    // are collected at the next swap, so the worker copies meanwhile instead
    // of waiting for the drive.
    struct Metade {
        std::vector<ItemCopia> itens;
        std::vector<CopiaPendente> pendentes;
        // Bytes of large files' last blocks still writing.
        std::uint64_t em_escrita = 0;
    };

    void ler_adiante_do(EmMaos& lote, std::size_t i, Receptor<std::vector<ItemCopia>>& receptor,
                        std::optional<EmMaos>& seguinte) {
        if (!lote.ler_antes || i + PRE_LEITURA_ARQUIVOS / 2 < lote.adiante ||
            contexto_.controle->cancelado) {
            return;
        }
        if (lote.adiante < lote.itens.size()) {
            ler_adiante(lote.itens, i, lote.adiante);
        } else if (!seguinte) {
            seguinte = em_maos(receptor.tentar_receber());
            if (seguinte && seguinte->ler_antes) ler_adiante(seguinte->itens, 0, seguinte->adiante);
        }
    }

    void copiar_item(ItemCopia& item) {
        ++iniciados_;
        if (item.tamanho > LIMITE_ARQUIVO_PEQUENO || iniciados_ % INTERVALO_ARQUIVO_ATUAL == 0) {
            mostrar_arquivo_atual(*contexto_.progresso, item);
        }
        if (contexto_.pool.esperando > 0) liberar();
        auto iniciada = iniciar_copia(item, contexto_, buffer_);
        if (auto* desfecho = std::get_if<ResultadoArquivo>(&iniciada)) {
            registrar(item, std::move(*desfecho));
            return;
        }
        guardar_pendente(item, std::get<CopiaPendente>(std::move(iniciada)));
    }

    void guardar_pendente(ItemCopia& item, CopiaPendente pendente) {
        if (!retendo_) {
            retendo_ = true;
            retido_desde_ = std::chrono::steady_clock::now();
        }
        // The files ahead are read from the batch; this one is done with it.
        nova_.itens.push_back(std::move(item));
        nova_.pendentes.push_back(std::move(pendente));
        nova_.em_escrita += nova_.pendentes.back().bytes_em_escrita();
        const std::uint64_t na_execucao = contexto_.releituras_pendentes += 1;
        if (nova_.pendentes.size() >= JANELA_RELEITURA / 2 ||
            nova_.em_escrita >= ESCRITAS_ADIANTE_BYTES / 2) {
            lancar(antiga_);
            std::swap(antiga_, nova_);
        } else if (na_execucao > LIMITE_RELEITURAS) {
            concluir(antiga_.pendentes.empty() ? nova_ : antiga_);
        }
    }

    // Last blocks still writing hold pool buffers: their writes are waited
    // for, and the buffers given back, before this worker waits for the pool
    // (it would wait for its own) and as soon as another file waits for some.
    void liberar() {
        for (Metade* metade : {&antiga_, &nova_}) {
            if (metade->em_escrita == 0) continue;
            for (CopiaPendente& pendente : metade->pendentes)
                pendente.terminar_escrita(contexto_);
            metade->em_escrita = 0;
        }
    }

    // A lost drive is ridden out before the outcome is recorded.
    void registrar(const ItemCopia& item, ResultadoArquivo desfecho) {
        while (auto* perdida = std::get_if<ra::Desconectado>(&desfecho)) {
            const Caminho caminho = perdida->caminho;
            if (!aguardar_unidade(contexto_, perdida->raiz)) return;
            desfecho = copiar_arquivo(item, contexto_, buffer_, caminho);
        }
        registrar_resultado(desfecho, item, *contexto_.progresso, resultado_);
    }

    void colher() {
        if (!conclusao_) return;
        auto respostas = conclusao_->concluir(contexto_, buffer_);
        conclusao_.reset();
        contexto_.releituras_pendentes -= em_voo_.size();
        for (std::size_t i = 0; i < em_voo_.size(); ++i)
            registrar(em_voo_[i], std::move(respostas[i]));
        em_voo_.clear();
    }

    // Collects the re-reads in flight, then starts those of `metade`.
    void lancar(Metade& metade) {
        colher();
        if (metade.pendentes.empty()) return;
        em_voo_ = std::exchange(metade.itens, {});
        std::vector<const ItemCopia*> itens;
        itens.reserve(em_voo_.size());
        for (const ItemCopia& item : em_voo_)
            itens.push_back(&item);
        conclusao_.emplace(itens, std::exchange(metade.pendentes, {}), contexto_,
                           buffer_releitura_);
        metade.em_escrita = 0;
    }

    void concluir(Metade& metade) {
        lancar(metade);
        colher();
    }

    ContextoCopia& contexto_;
    ResultadoCompartilhado& resultado_;
    BufferAlinhado buffer_;
    BufferAlinhado buffer_releitura_;
    Metade antiga_;
    Metade nova_;
    LiberarAntesDeEsperar liberar_antes_;
    // The half whose re-reads are in flight, and their end; last, so that
    // the re-reads end before anything they read into goes.
    std::vector<ItemCopia> em_voo_;
    std::optional<ConclusaoEmCurso> conclusao_;
    std::uint64_t iniciados_ = 0;
    // Since when the worker holds written files: the first one held since it
    // held none.
    bool retendo_ = false;
    std::chrono::steady_clock::time_point retido_desde_;
};

}  // namespace

void trabalhador_copia(Receptor<std::vector<ItemCopia>> receptor, ContextoCopia& contexto,
                       ResultadoCompartilhado& resultado) {
    if (contexto.opcoes.discreto) modo_segundo_plano();
    Trabalhador trabalhador(contexto, resultado);
    // The next batch, taken before the one in hand ends so that its first
    // files are read ahead while the last ones of this are copied.
    std::optional<EmMaos> seguinte;
    for (;;) {
        std::optional<EmMaos> lote = std::exchange(seguinte, std::nullopt);
        if (!lote) lote = em_maos(receptor.tentar_receber());
        if (!lote) {
            // No written file waits for a batch that may be long in coming.
            trabalhador.concluir_todas();
            lote = em_maos(receptor.receber());
            if (!lote) break;
        }
        trabalhador.copiar_lote(*lote, receptor, seguinte);
    }
    trabalhador.concluir_todas();
}

void registrar_resultado(const ResultadoArquivo& desfecho, const ItemCopia& item,
                         Progresso& progresso, ResultadoCompartilhado& resultado) {
    std::visit(
        [&](const auto& d) {
            using T = std::decay_t<decltype(d)>;
            if constexpr (std::is_same_v<T, ra::Copiado>) {
                progresso.arquivos_copiados += 1;
                std::lock_guard trava(resultado.mutex);
                Resultado& r = resultado.resultado;
                r.arquivos_copiados += 1;
                r.bytes_copiados += d.bytes;
                if (d.verificado) r.verificados += 1;
                if (d.substituido) r.substituidos.push_back(item.destino);
            } else if constexpr (std::is_same_v<T, ra::Pulado>) {
                progresso.arquivos_pulados += 1;
                progresso.bytes_sem_copia += item.tamanho;
                std::lock_guard trava(resultado.mutex);
                resultado.resultado.pulados.push_back({item.origem, d.motivo});
            } else if constexpr (std::is_same_v<T, Conflito>) {
                {
                    std::lock_guard trava(progresso.mutex_conflitos);
                    progresso.conflitos_pendentes.push_back(d);
                }
                std::lock_guard trava(resultado.mutex);
                resultado.resultado.conflitos.push_back(d);
            } else if constexpr (std::is_same_v<T, ra::Erro>) {
                progresso.erros += 1;
                progresso.bytes_sem_copia += item.tamanho;
                std::lock_guard trava(resultado.mutex);
                resultado.resultado.erros.push_back({item.origem, d.mensagem, item.destino});
            }
        },
        desfecho);
}

std::uint64_t ler_tamanho_lote(std::optional<std::string_view> valor) {
    if (!valor) return LOTE_PADRAO;
    std::string_view texto = *valor;
    if (texto.starts_with('+')) texto.remove_prefix(1);
    // from_chars alone would take a leading "-" and stop at the first non-digit.
    if (texto.empty() || texto.front() < '0' || texto.front() > '9') return LOTE_PADRAO;
    std::uint64_t n = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    if (erro != std::errc() || fim != texto.data() + texto.size() || n == 0) return LOTE_PADRAO;
    return n;
}

std::uint64_t tamanho_lote() {
    static const std::uint64_t lote = [] {
        const char* valor = std::getenv("VELKORA_LOTE");
        return ler_tamanho_lote(valor ? std::optional<std::string_view>(valor) : std::nullopt);
    }();
    return lote;
}

}  // namespace motor
