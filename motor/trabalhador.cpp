#include "motor/trabalhador.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <mutex>
#include <new>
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
    const auto sonda = contexto.montagens ? raiz_sondagem(*contexto.montagens, raiz) : std::nullopt;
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

}  // namespace

void trabalhador_copia(Receptor<std::vector<ItemCopia>> receptor, ContextoCopia& contexto,
                       ResultadoCompartilhado& resultado) {
    if (contexto.opcoes.discreto) modo_segundo_plano();
    BufferAlinhado buffer;
    try {
        buffer = BufferAlinhado(LIMITE_ARQUIVO_PEQUENO);
    } catch (const std::bad_alloc&) {
        throw ErroFatal(MENSAGEM_SEM_MEMORIA);
    }

    Progresso& progresso = *contexto.progresso;
    // A lost drive is ridden out before the outcome is recorded.
    auto registrar = [&](const ItemCopia& item, ResultadoArquivo desfecho) {
        while (auto* perdida = std::get_if<ra::Desconectado>(&desfecho)) {
            const Caminho caminho = perdida->caminho;
            if (!aguardar_unidade(contexto, perdida->raiz)) return;
            desfecho = copiar_arquivo(item, contexto, buffer, caminho);
        }
        registrar_resultado(desfecho, item, progresso, resultado);
    };
    // Files of the batch in hand written and waiting for their re-read; their
    // write-back runs while the next files are copied.
    std::vector<const ItemCopia*> itens_pendentes;
    std::vector<CopiaPendente> pendentes;
    std::uint64_t em_escrita = 0;
    // Ends the first `n` pending files, in order.
    auto concluir_primeiras = [&](std::size_t n) {
        if (n == 0) return;
        const auto fim = static_cast<std::ptrdiff_t>(n);
        const std::vector<const ItemCopia*> itens(itens_pendentes.begin(),
                                                  itens_pendentes.begin() + fim);
        std::vector<CopiaPendente> primeiras(std::make_move_iterator(pendentes.begin()),
                                             std::make_move_iterator(pendentes.begin() + fim));
        itens_pendentes.erase(itens_pendentes.begin(), itens_pendentes.begin() + fim);
        pendentes.erase(pendentes.begin(), pendentes.begin() + fim);
        for (const auto& p : primeiras)
            em_escrita -= p.bytes_em_escrita();
        contexto.releituras_pendentes -= n;
        auto respostas = concluir_copias(itens, std::move(primeiras), contexto, buffer);
        for (std::size_t i = 0; i < itens.size(); ++i)
            registrar(*itens[i], std::move(respostas[i]));
    };
    auto concluir_todas = [&] { concluir_primeiras(pendentes.size()); };
    // Too many bytes in flight: the oldest writes are waited for, up to the
    // oldest one of all, so that the others stay in flight meanwhile.
    auto aliviar_escritas = [&] {
        while (em_escrita >= ESCRITAS_ADIANTE_BYTES) {
            std::size_t n = 0;
            while (pendentes[n].bytes_em_escrita() == 0)
                ++n;
            concluir_primeiras(n + 1);
        }
    };

    // A batch whose first file the cache holds is taken as read before:
    // reading it ahead would only cost the opens.
    auto fora_do_cache = [](const std::vector<ItemCopia>& lote) {
        return !lote.empty() &&
               !Arquivo::em_cache(lote.front().origem,
                                  std::min(lote.front().tamanho, LIMITE_ARQUIVO_PEQUENO));
    };
    // The batch after the one in hand, taken early so that its first files
    // are read ahead while this one's last are copied, and how many of them.
    std::optional<std::vector<ItemCopia>> seguinte;
    std::size_t adiante_seguinte = 0;
    auto proximo_lote = [&] {
        return seguinte ? std::exchange(seguinte, std::nullopt) : receptor.receber();
    };

    std::uint64_t iniciados = 0;
    while (auto lote = proximo_lote()) {
        const bool ler_antes = adiante_seguinte > 0 || fora_do_cache(*lote);
        std::size_t adiante = std::exchange(adiante_seguinte, 0);
        for (std::size_t i = 0; i < lote->size(); ++i) {
            const ItemCopia& item = (*lote)[i];
            if (ler_antes && i + PRE_LEITURA_ARQUIVOS / 2 >= adiante &&
                !contexto.controle->cancelado) {
                ler_adiante(*lote, i, adiante);
                // Every file of this batch is on its way: the next batch's
                // first ones follow, if a batch is waiting.
                if (adiante >= lote->size() && !seguinte) {
                    seguinte = receptor.tentar_receber();
                    if (seguinte && fora_do_cache(*seguinte)) {
                        ler_adiante(*seguinte, 0, adiante_seguinte);
                    }
                }
            }
            // A pause holds no written file back from its end.
            if (!pendentes.empty() && contexto.controle->pausado()) concluir_todas();
            // After a cancel the rest of the channel is drained unrecorded, so
            // no sender stays blocked on a full channel.
            if (!contexto.controle->aguardar()) continue;
            ++iniciados;
            if (item.tamanho > LIMITE_ARQUIVO_PEQUENO || iniciados % INTERVALO_ARQUIVO_ATUAL == 0) {
                mostrar_arquivo_atual(progresso, item);
            }

            auto iniciada = iniciar_copia(item, contexto, buffer);
            if (auto* desfecho = std::get_if<ResultadoArquivo>(&iniciada)) {
                registrar(item, std::move(*desfecho));
                continue;
            }
            itens_pendentes.push_back(&item);
            pendentes.push_back(std::get<CopiaPendente>(std::move(iniciada)));
            em_escrita += pendentes.back().bytes_em_escrita();
            const std::uint64_t na_execucao = contexto.releituras_pendentes += 1;
            if (pendentes.size() >= JANELA_RELEITURA || na_execucao > LIMITE_RELEITURAS) {
                concluir_todas();
            } else {
                aliviar_escritas();
            }
        }
        concluir_todas();
    }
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
