/*
 * Applies the user's answer to conflicts that a copy job left pending. The chosen conflicts are
 * first taken off the job's pending list, then skipped or copied with the chosen policy. While the
 * job still accepts extra runs, the work is added to them and the reply is null; afterwards it
 * runs on the pool and its result is merged into the job's report. Conflicts that a run did not
 * settle go back to the pending list. That list has its own mutex, which may be taken while the
 * extras' or the result's lock is held.
 */
#include "copias/conflitos.h"

#include <algorithm>
#include <future>
#include <set>
#include <string>

#include "app/thread.h"
#include "copias/opcoes.h"
#include "copias/relatorio.h"
#include "motor/executar.h"
#include "motor/win/caminhos.h"

namespace velkora {

namespace {

constexpr const char* COMANDO = "resolver_conflitos";

// The chosen conflicts leave the pending list; the others stay in their order.
std::vector<motor::Conflito> escolher(motor::Progresso& progresso,
                                      const std::vector<std::string>& destinos) {
    std::lock_guard trava(progresso.mutex_conflitos);
    auto pendentes = std::move(progresso.conflitos_pendentes);
    // A moved-from vector has no guaranteed contents, so it is cleared before the unchosen
    // conflicts are put back.
    progresso.conflitos_pendentes.clear();
    std::vector<motor::Conflito> escolhidos;
    for (auto& conflito : pendentes) {
        const bool escolhido =
            destinos.empty() ||
            std::find(destinos.begin(), destinos.end(),
                      motor::caminho_exibicao(conflito.destino)) != destinos.end();
        (escolhido ? escolhidos : progresso.conflitos_pendentes).push_back(std::move(conflito));
    }
    return escolhidos;
}

// Returned conflicts go to the end of the list, so the original order is not kept.
void devolver(motor::Progresso& progresso, const std::vector<motor::Conflito>& conflitos) {
    if (conflitos.empty()) return;
    std::lock_guard trava(progresso.mutex_conflitos);
    progresso.conflitos_pendentes.insert(progresso.conflitos_pendentes.end(), conflitos.begin(),
                                         conflitos.end());
}

// The finished job's report, its conflict list made equal to the pending list.
// Takes the result's lock, then the pending list's.
vjson::Documento relatorio_atualizado(std::uint64_t id, Copia& copia,
                                      std::optional<motor::Resultado> parcial,
                                      const std::vector<motor::Conflito>& escolhidos) {
    return copia.apos_resultado([&](motor::Resultado& resultado) {
        std::lock_guard trava_conflitos(copia.progresso->mutex_conflitos);
        // Without a partial result, only the report's conflict list is refreshed.
        if (parcial) {
            const auto voltam = conflitos_nao_resolvidos(escolhidos, *parcial);
            copia.progresso->conflitos_pendentes.insert(copia.progresso->conflitos_pendentes.end(),
                                                        voltam.begin(), voltam.end());
            // Merged last because the move may empty `parcial`, which the search for unresolved
            // conflicts above still has to read.
            somar_resultado(resultado, std::move(*parcial));
        }
        resultado.conflitos = copia.progresso->conflitos_pendentes;
        return montar_relatorio(id, resultado);
    });
}

// Conflicts answered "skip" end as files that already existed, with no run.
motor::Resultado pulados(const std::vector<motor::Conflito>& conflitos) {
    motor::Resultado resultado;
    for (const auto& conflito : conflitos)
        resultado.pulados.push_back({conflito.origem, motor::MotivoPulo::jaExistia});
    return resultado;
}

// Keeps the live counters in step when a skip is answered during the job: skipping files of 10 and
// 30 bytes adds 2 files and 40 bytes.
void contar_pulados(motor::Progresso& progresso, const std::vector<motor::Conflito>& conflitos) {
    for (const auto& conflito : conflitos) {
        progresso.arquivos_pulados += 1;
        progresso.bytes_sem_copia += conflito.tamanho_origem;
    }
}

}  // namespace

std::vector<motor::Conflito> conflitos_nao_resolvidos(const std::vector<motor::Conflito>& dados,
                                                      const motor::Resultado& resultado) {
    std::set<motor::Caminho> com_erro;
    for (const auto& erro : resultado.erros)
        com_erro.insert(erro.caminho);
    // Every source the run recorded, failed or skipped. A conflict found neither here nor among
    // the replaced destinations has left no trace by name.
    std::set<motor::Caminho> registrados(com_erro);
    for (const auto& pulado : resultado.pulados)
        registrados.insert(pulado.caminho);
    std::set<motor::Caminho> substituidos(resultado.substituidos.begin(),
                                          resultado.substituidos.end());

    std::vector<motor::Conflito> voltam;
    std::vector<motor::Conflito> sem_registro;
    for (const auto& conflito : dados) {
        // An error is tested first, so a failed source returns even if its destination is listed
        // as replaced.
        if (com_erro.contains(conflito.origem)) {
            voltam.push_back(conflito);
        } else if (!registrados.contains(conflito.origem) &&
                   !substituidos.contains(conflito.destino)) {
            sem_registro.push_back(conflito);
        }
    }
    // A file copied without replacing anything (a free name beside the old one)
    // leaves only its count. After a cancel, unless those counts cover every
    // conflict without a record, which of them were copied is unknown: they all
    // wait for another decision rather than be lost.
    if (resultado.cancelada) {
        // Copies known only by their number. With 5 copied and 2 replaced, 3 remain: 4 conflicts
        // without a record all return, while 3 are taken as copied. The `min` stops the unsigned
        // subtraction from wrapping when fewer files were copied than replaced.
        const auto so_contados =
            resultado.arquivos_copiados -
            std::min<std::uint64_t>(resultado.arquivos_copiados, resultado.substituidos.size());
        if (so_contados < sem_registro.size())
            voltam.insert(voltam.end(), sem_registro.begin(), sem_registro.end());
    }
    return voltam;
}

Resposta resolver_conflitos(const App& app, Copias& copias, const vjson::Valor& argumentos) {
    std::uint64_t id = 0;
    std::vector<std::string> destinos;
    std::string acao;
    if (auto recusa = ler_chave(argumentos, COMANDO, "id", id)) return *recusa;
    if (auto recusa = ler_chave(argumentos, COMANDO, "destinos", destinos)) return *recusa;
    if (auto recusa = ler_chave(argumentos, COMANDO, "acao", acao)) return *recusa;
    auto encontrada = buscar_copia(copias, id);
    if (!encontrada) return Recusa{encontrada.erro()};
    const std::shared_ptr<Copia> copia = *encontrada;

    // Taken off the list before anything runs, so a second answer arriving meanwhile cannot start
    // the same copies again.
    auto escolhidos = escolher(*copia->progresso, destinos);
    const auto politica = interpretar_se_ja_existir(acao);
    const bool pula = politica == motor::SeJaExistir::pular && !escolhidos.empty();
    const bool copia_algo = politica != motor::SeJaExistir::perguntar &&
                            politica != motor::SeJaExistir::pular && !escolhidos.empty();

    std::vector<motor::ParCopia> pares;
    for (const auto& conflito : escolhidos)
        pares.push_back({conflito.origem, conflito.destino});
    motor::Opcoes opcoes = copia->opcoes;
    opcoes.seJaExistir = politica;
    // The run receives only the chosen pairs, not whole folders, so a synchronising job's
    // conflicts are run as a plain copy.
    if (opcoes.modo == motor::Modo::sincronizar) opcoes.modo = motor::Modo::copiar;

    // Running or finished is decided here, under the lock the job's thread
    // closes the list with: a run added now is one the job still joins.
    auto durante = copia->com_extras_abertos([&](std::vector<Extra>& extras) -> Resposta {
        if (pula) {
            contar_pulados(*copia->progresso, escolhidos);
            // A skip needs no thread: its result is ready at once and travels in the same form as
            // a real run, with an empty thread that is not joinable.
            std::promise<motor::Resultado> pronto;
            pronto.set_value(pulados(escolhidos));
            extras.push_back({std::thread(), pronto.get_future()});
        }
        if (!copia_algo) return nulo();
        // The task holds the job's shared pointer, so the job's data outlives its removal from the
        // registry.
        std::packaged_task<motor::Resultado()> corrida([copia, pares, opcoes, escolhidos] {
            try {
                auto parcial =
                    motor::executar_lista(pares, opcoes, copia->progresso, copia->controle,
                                          motor::Encontrados::ja_contados);
                // Done before the task returns, so the unresolved conflicts are pending again by
                // the time the future is ready.
                devolver(*copia->progresso, conflitos_nao_resolvidos(escolhidos, parcial));
                return parcial;
            } catch (...) {
                // How far the run got is unknown here, so all its conflicts return. Rethrowing
                // hands the exception to the future.
                devolver(*copia->progresso, escolhidos);
                throw;
            }
        });
        auto resultado = corrida.get_future();
        // A packaged task can only be moved; the shared pointer makes the lambda holding it
        // copyable.
        auto thread = criar_thread(
            {},
            [corrida = std::make_shared<decltype(corrida)>(std::move(corrida))] { (*corrida)(); });
        if (!thread) {
            // This takes the pending list's lock inside the extras' lock. Code holding the pending
            // list's lock must not ask for the extras' lock, or the two could deadlock.
            devolver(*copia->progresso, escolhidos);
            return Recusa{thread.erro()};
        }
        extras.push_back({std::move(*thread), std::move(resultado)});
        return nulo();
    });
    // A value means that the extras were still open and the answer was dealt with there; empty
    // means that the job has closed them.
    if (durante) return std::move(*durante);

    if (pula) return relatorio_atualizado(id, *copia, pulados(escolhidos), escolhidos);
    if (!copia_algo) return relatorio_atualizado(id, *copia, std::nullopt, {});
    // A fresh progress object keeps this run from changing the finished job's counters; the job's
    // control is still shared.
    auto tarefa = app->pool().executar([copia, pares, opcoes] {
        return motor::executar_lista(pares, opcoes, std::make_shared<motor::Progresso>(),
                                     copia->controle);
    });
    auto parcial = aguardar_tarefa(std::move(tarefa));
    if (!parcial) {
        devolver(*copia->progresso, escolhidos);
        return Recusa{parcial.erro()};
    }
    // Here the unresolved conflicts return while the report is built, under both locks, so report
    // and pending list agree.
    return relatorio_atualizado(id, *copia, std::move(*parcial), escolhidos);
}

}  // namespace velkora
