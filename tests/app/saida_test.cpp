// Quitting while copies run: every job is cancelled and waited for, discarded
// ones included; journals and queue tasks stay for the next start.
#include "lib/saida.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "copias/comandos.h"
#include "escrita_atomica.h"
#include "fila/arquivo_fila.h"
#include "fila_teste.h"
#include "integracao/estado.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

class Saida : public FilaTeste {
  protected:
    static constexpr PrazosSaida CURTOS{std::chrono::minutes(2)};

    std::vector<std::string> diarios() const {
        std::vector<std::string> nomes;
        std::error_code erro;
        for (const auto& e : fs::directory_iterator(caminho("appdata/VelkoraCopy/tarefas"), erro))
            if (!eh_temporario_atomico(e.path().filename().string()))
                nomes.push_back(e.path().string());
        return nomes;
    }
};

TEST_F(Saida, SemCopiasSaiDeImediato) {
    EXPECT_EQ(valor(sair(p().app, *p().copias, CURTOS)), vjson::Documento(nullptr));
    EXPECT_TRUE(p().app->bandeiras().encerrando.load());
    EXPECT_EQ(p().app->saidas(), std::vector<int>{0});
    // Again: the same steps, the exit asked for once more.
    EXPECT_EQ(valor(sair(p().app, *p().copias, CURTOS)), vjson::Documento(nullptr));
    EXPECT_EQ(p().app->saidas(), (std::vector<int>{0, 0}));

    const auto tabela = comandos_saida();
    ASSERT_EQ(tabela.size(), 1u);
    EXPECT_EQ(tabela[0].nome, "sair_app");
    EXPECT_EQ(tabela[0].execucao, Execucao::assincrona);
}

TEST_F(Saida, FecharJaPassaDuranteAEspera) {
    auto integracao = std::make_shared<EstadoIntegracao>();
    p().app->registrar(integracao);
    // Registered without a thread: it runs until the test stores its result.
    const auto copia = std::make_shared<Copia>();
    p().copias->mapa[9] = copia;
    auto saida = std::async(std::launch::async, [&] { return sair(p().app, *p().copias, CURTOS); });
    aguardar_que([&] { return copia->controle->cancelado.load(); }, "the cancel");
    // The window's close request goes through from the start of the wait.
    EXPECT_TRUE(integracao->saindo.load());
    EXPECT_TRUE(p().app->saidas().empty());
    guardar_resultado(*copia, motor::Resultado{});
    EXPECT_EQ(valor(saida.get()), vjson::Documento(nullptr));
    EXPECT_EQ(p().app->saidas(), std::vector<int>{0});
    p().copias->mapa.clear();
}

TEST_F(Saida, CopiaPausadaGuardaODiarioEAFilaGuardaAsTarefas) {
    const auto direta = iniciar_copia(
        p().app, *p().copias, argumentos(R"({"pedido":)" + pedido({"A/lento"}, "A/x", true) + "}"));
    ASSERT_TRUE(direta) << direta.erro().texto;
    const auto id = direta->get<std::uint64_t>();
    ASSERT_TRUE(
        pausar_copia(p().app, *p().copias, argumentos(R"({"id":)" + std::to_string(id) + "}")));
    aguardar_que([&] { return diarios().size() == 1; }, "the journal");
    const auto copiando = adicionar(pedido({"B/lento"}, "B/x", true), "copiando");
    adicionar(pedido({"B/o"}, "B/d"), "esperando");
    const auto antes = ler_itens(arquivo_fila());
    ASSERT_TRUE(antes);
    ASSERT_EQ(antes->size(), 2u);

    EXPECT_EQ(valor(sair(p().app, *p().copias, CURTOS)), vjson::Documento(nullptr));
    EXPECT_EQ(p().app->saidas(), std::vector<int>{0});
    // Both jobs stopped, quietly: no report, the queue untouched.
    EXPECT_EQ(contar_copias_rodando(*p().copias), 0u);
    EXPECT_TRUE(p().app->eventos("copia-concluida").empty());
    EXPECT_EQ(estados(), (Estados{{copiando, "copiando"}, {copiando + 1, "naFila"}}));
    EXPECT_EQ(diarios().size(), 1u);
    const auto depois = ler_itens(arquivo_fila());
    ASSERT_TRUE(depois);
    EXPECT_EQ(depois->size(), 2u);
    EXPECT_EQ(depois->at(0).pedido, antes->at(0).pedido);

    // Nothing starts any more, and the file stays as it was.
    const auto eventos = p().app->eventos().size();
    adicionar(pedido({"A/o"}, "A/d"));
    EXPECT_EQ(estados().back().second, "naFila");
    EXPECT_EQ(p().app->eventos().size(), eventos);
    EXPECT_EQ(ler_itens(arquivo_fila())->size(), 2u);
}

TEST_F(Saida, JobDescartadoTambemEParadoEEsperado) {
    const auto id = job_direto(p(), pedido({"A/lento"}, "A/x", true));
    const auto registro = *buscar_copia(*p().copias, id);
    ASSERT_TRUE(
        descartar_copia(p().app, *p().copias, argumentos(R"({"id":)" + std::to_string(id) + "}")));
    EXPECT_EQ(contar_copias_rodando(*p().copias), 0u);
    // Its drive is still busy while it runs.
    EXPECT_EQ(unidades_ocupadas(*p().copias), std::set<std::string>{caminho("A")});

    EXPECT_EQ(valor(sair(p().app, *p().copias, CURTOS)), vjson::Documento(nullptr));
    EXPECT_TRUE(registro->controle->cancelado.load());
    registro->com_resultado([](const auto& resultado) {
        ASSERT_TRUE(resultado);
        EXPECT_TRUE(resultado->cancelada);
    });
}

TEST_F(Saida, JobQueNuncaTerminaEsperaOPrazo) {
    // Registered without a thread that would ever store its result.
    p().copias->mapa[9] = std::make_shared<Copia>();
    encerrar_copias(*p().copias, {std::chrono::milliseconds(20)});
    EXPECT_TRUE(p().copias->mapa[9]->controle->cancelado.load());
    EXPECT_EQ(contar_copias_rodando(*p().copias), 1u);
    p().copias->mapa.clear();
}

}  // namespace
}  // namespace velkora
