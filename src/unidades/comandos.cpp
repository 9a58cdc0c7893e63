#include "unidades/comandos.h"

#include "fila/agendador.h"
#include "motor/win/caminhos.h"
#include "motor/win/volumes.h"
#include "tempo.h"
#include "unidades/lista.h"
#include "velocidades/armazenamento.h"
#include "velocidades/medicao.h"

namespace velkora {
namespace {

constexpr const char* TESTAR = "testar_unidade";

// The drive of the current list whose root is `raiz`: only a drive that is
// there is measured, never the folder a gone one leaves on the drive below.
std::optional<motor::DescricaoVolume> unidade_listada(const std::string& raiz) {
    const auto longa = motor::caminho_longo(raiz);
    if (!longa) return std::nullopt;
    for (auto& volume : motor::listar_volumes())
        if (volume.raiz == *longa) return std::move(volume);
    return std::nullopt;
}

// Whether a running job (discarded ones included) uses the drive: a root a job
// was given counts when it is that drive's root or lies on the same volume.
bool em_uso(Copias& copias, const motor::DescricaoVolume& unidade) {
    const auto testada = motor::raiz_unidade(unidade.raiz);
    for (const auto& ocupada : unidades_ocupadas(copias)) {
        if (ocupada == motor::caminho_exibicao(unidade.raiz)) return true;
        const auto raiz = motor::raiz_unidade(ocupada);
        if (testada && raiz && raiz->volume == testada->volume) return true;
    }
    return false;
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

    const auto unidade = unidade_listada(raiz);
    if (!unidade) return Recusa{texto_unidade_ausente(raiz)};
    if (em_uso(copias, *unidade)) return Recusa{UNIDADE_OCUPADA};
    const std::optional<GuardaTeste> guarda = GuardaTeste::tomar(testes);
    if (!guarda) return Recusa{OUTRO_TESTE_RODANDO};

    auto medicao =
        aguardar_tarefa(app->pool().executar([raiz = unidade->raiz, limites = testes.limites] {
            return medir_velocidade(raiz, limites);
        }));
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
