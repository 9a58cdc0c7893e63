/*
 * Answers the page's drive commands by joining the volume scan, the speed store and the state that
 * admits one test. A test runs in a fixed order: keys read, drive checked against the copies,
 * guard taken, measurement run in the app's pool, result stored. A refusal at one step ends the
 * command, so nothing after it is measured or stored.
 */
#include "unidades/comandos.h"

#include "fila/agendador.h"
#include "motor/win/caminhos.h"
#include "tempo.h"
#include "unidades/lista.h"
#include "velocidades/armazenamento.h"
#include "velocidades/medicao.h"

namespace velkora {
namespace {

constexpr const char* TESTAR = "testar_unidade";

// Whether a running job (discarded ones included) uses the drive, by the
// display forms of volume roots the jobs were given.
bool em_uso(Copias& copias, const std::string& raiz) {
    // Both sides must be in display form to match; a root with no long form is compared as it was
    // given.
    const auto longa = motor::caminho_longo(raiz);
    return unidades_ocupadas(copias).count(motor::caminho_exibicao(longa ? *longa : raiz)) > 0;
}

}  // namespace

Resposta listar_unidades(const App&, const vjson::Valor&) {
    auto lista = vjson::Documento::array();
    try {
        for (const UnidadeDto& u : coletar_unidades())
            lista.push_back(unidade_como_json(u));
    } catch (...) {
        // A fresh array, so drives already added are dropped too: the page gets the whole list or
        // an empty one.
        return vjson::Documento::array();
    }
    return lista;
}

Resposta testar_unidade(const App& app, Copias& copias, Testes& testes,
                        const vjson::Valor& argumentos) {
    std::string raiz;
    std::string serie;
    if (auto recusa = ler_chave(argumentos, TESTAR, "raiz", raiz)) return *recusa;
    if (auto recusa = ler_chave(argumentos, TESTAR, "serie", serie)) return *recusa;

    if (em_uso(copias, raiz)) return Recusa{UNIDADE_OCUPADA};
    // A local, so each return below, refusal or reply, clears the flag.
    const std::optional<GuardaTeste> guarda = GuardaTeste::tomar(testes);
    if (!guarda) return Recusa{OUTRO_TESTE_RODANDO};

    // The lambda owns copies of the root and the limits, so the task reads none of this call's
    // locals.
    auto medicao = aguardar_tarefa(app->pool().executar(
        [raiz, limites = testes.limites] { return medir_velocidade(raiz, limites); }));
    // Two layers of answer: first the task's own failure, then the error text of the measurement
    // it ran.
    if (!medicao) return Recusa{medicao.erro()};
    if (!*medicao) return Recusa{medicao->erro()};

    const VelocidadeDto resultado{(*medicao)->leitura, (*medicao)->gravacao,
                                  ms_unix(filetime_agora())};
    // Stored before the guard lets the next test in, so writers never overlap.
    registrar_velocidade(serie, resultado);
    return velocidade_como_json(resultado);
}

Resposta velocidades_salvas(const App&, const vjson::Valor&) {
    return velocidades_como_json(carregar_velocidades());
}

std::vector<Comando> comandos_unidades() {
    return {
        {"listar_unidades", Execucao::assincrona, listar_unidades},
        {TESTAR, Execucao::assincrona, com_estados<Copias, Testes>(testar_unidade)},
        {"velocidades_salvas", Execucao::sincrona, velocidades_salvas},
    };
}

}  // namespace velkora
