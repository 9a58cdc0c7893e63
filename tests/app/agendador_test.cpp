// The scheduler's one-job-per-drive rule, the queue file and its restore by a
// later run of the program over the same APPDATA.
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>

#include "fila/arquivo_fila.h"
#include "fila_teste.h"
#include "motor/win/win.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

std::string hex(std::uint32_t n) {
    char texto[16];
    std::snprintf(texto, sizeof texto, "%x", n);
    return texto;
}

// A temporary file's name as another process would write it.
std::string orfao() {
    return ".vk" + hex(motor::id_processo() + 1) + "-0.tmp";
}

TEST_F(FilaTeste, UmaTarefaPorUnidade) {
    const auto a1 = adicionar(pedido({"A/lento"}, "A/x", true));
    const auto a2 = adicionar(pedido({"A/o"}, "A/d"));
    const auto b1 = adicionar(pedido({"B/lento"}, "B/x", true));
    // On A and B at once: waits for both.
    const auto ab = adicionar(pedido({"A/o2"}, "B/d"));
    // On no known drive: starts beside anything.
    const auto livre = adicionar(pedido({"C/o"}, "C/d", true));
    EXPECT_EQ(estados(), (Estados{{a1, "copiando"},
                                  {a2, "naFila"},
                                  {b1, "copiando"},
                                  {ab, "naFila"},
                                  {livre, "copiando"}}));
    EXPECT_TRUE(buscar_copia(*p().copias, a1).ok());
    EXPECT_FALSE(buscar_copia(*p().copias, a2).ok());
    EXPECT_EQ(unidades_ocupadas(*p().copias), (std::set<std::string>{caminho("A"), caminho("B")}));

    // B frees up: the task on A and B still waits for A.
    cancelar(p(), b1);
    concluida(p(), b1);
    aguardar_estado(p(), b1, "cancelada");
    EXPECT_EQ(estados()[3], (std::pair<std::uint64_t, std::string>{ab, "naFila"}));

    // A frees up: the first waiting task on A starts, and holds A and B off
    // the next one on them.
    cancelar(p(), a1);
    aguardar_estado(p(), a2, "concluida");
    aguardar_estado(p(), ab, "concluida");
    EXPECT_EQ(estados()[4], (std::pair<std::uint64_t, std::string>{livre, "copiando"}));
    EXPECT_TRUE(fs::exists(caminho("B/d/o2/a.bin")));
}

TEST_F(FilaTeste, TarefaEmUnidadesOcupadaSoPorUmaEsperaEAOutraParte) {
    // A job on B keeps the task on A and B waiting; a later task on A alone
    // starts in the same pass and then holds A as well.
    const auto b = job_direto(p(), pedido({"B/lento"}, "B/x", true));
    const auto ab = adicionar(pedido({"A/o"}, "B/d"));
    const auto a = adicionar(pedido({"A/lento"}, "A/x", true));
    EXPECT_EQ(estados(), (Estados{{ab, "naFila"}, {a, "copiando"}}));
    cancelar(p(), b);
    concluida(p(), b);
    EXPECT_EQ(estados()[0], (std::pair<std::uint64_t, std::string>{ab, "naFila"}));
}

TEST_F(FilaTeste, PassesSimultaneosNuncaDividemUmaUnidade) {
    // Many tasks on one drive released by many commands at once: exactly one
    // gets the drive, however the passes interleave.
    std::vector<std::uint64_t> ids;
    for (int i = 0; i < 8; ++i)
        ids.push_back(adicionar(pedido({"A/lento"}, "A/x" + std::to_string(i), true)));
    ASSERT_EQ(
        recusa(pausar_tudo(p().app, *p().copias, *p().fila, argumentos(R"({"pausar":true})"))),
        "(aceito)");
    // Only the first started before the pause; cancel it and let it end.
    cancelar(p(), ids[0]);
    concluida(p(), ids[0]);
    aguardar_estado(p(), ids[0], "cancelada");
    std::vector<std::thread> threads;
    for (std::size_t i = 1; i < ids.size(); ++i) {
        threads.emplace_back([this, id = ids[i]] {
            (void)pausar_tarefa(
                p().app, *p().copias, *p().fila,
                argumentos(R"({"id":)" + std::to_string(id) + R"(,"pausar":false})"));
        });
    }
    for (auto& t : threads)
        t.join();
    std::size_t copiando = 0;
    for (const auto& [id, e] : estados())
        copiando += e == "copiando";
    EXPECT_EQ(copiando, 1u);
    EXPECT_EQ(unidades_ocupadas(*p().copias), (std::set<std::string>{caminho("A")}));
}

TEST_F(FilaTeste, ArquivoDaFila) {
    // An empty queue is saved as [] and the page is told.
    ASSERT_EQ(recusa(limpar_concluidas(p().app, *p().fila, argumentos("{}"))), "(aceito)");
    EXPECT_EQ(arquivo_fila(), "[]");
    EXPECT_EQ(p().app->eventos("fila-mudou").size(), 1u);
    EXPECT_EQ(p().app->eventos("fila-mudou")[0].carga, "null");

    const auto antes = motor::para_filetime({std::time(nullptr) - 1, 0});
    const auto iniciada = adicionar(pedido({"A/lento"}, "A/x", true), "primeira");
    const auto espera = adicionar(pedido({"A/o"}, "A/d"), "segunda");
    motor::injecao::falhar(
        {"criar_thread", motor::injecao::Erro::sem_recursos, 1, false, "copia-3"});
    adicionar(pedido({"B/o"}, "B/d"), "falhou");
    EXPECT_EQ(estados(), (Estados{{iniciada, "copiando"}, {espera, "naFila"}, {3, "erro"}}));

    const auto texto = arquivo_fila();
    EXPECT_EQ(texto.substr(0, 18), "[\n  {\n    \"nome\": ");
    EXPECT_EQ(texto.back(), ']');
    const auto itens = ler_itens(texto);
    ASSERT_TRUE(itens) << itens.erro();
    ASSERT_EQ(itens->size(), 2u);  // the failed task is not saved
    EXPECT_EQ((*itens)[0].nome, "primeira");
    EXPECT_EQ((*itens)[0].bytesTotal, 1000u);
    EXPECT_EQ((*itens)[0].arquivosTotal, 2u);
    ASSERT_TRUE((*itens)[0].pedido.retomarDesde);  // its first start
    EXPECT_GE(static_cast<motor::FileTime>(*(*itens)[0].pedido.retomarDesde), antes);
    EXPECT_EQ((*itens)[1].nome, "segunda");
    EXPECT_FALSE((*itens)[1].pedido.retomarDesde);
    EXPECT_EQ((*itens)[1].pedido.destino, caminho("A/d"));
    // Written whole by the atomic writer: nothing else in the folder.
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(caminho("appdata/VelkoraCopy")))
        nomes.push_back(e.path().filename().string());
    EXPECT_EQ(nomes, (std::vector<std::string>{"fila.json"}));
}

TEST_F(FilaTeste, SemPastaDeDadosAindaAvisaAPagina) {
    std::ofstream(caminho("appdata")) << "";
    adicionar(pedido({"A/o"}, "A/d"));
    EXPECT_EQ(p().app->eventos("fila-mudou").size(), 1u);
    EXPECT_EQ(caminho_fila(), std::nullopt);
}

TEST_F(FilaTeste, RestauradaPorOutraExecucao) {
    // First run: one task copying, one waiting behind it, and one on A and B
    // that the user paused while it waited.
    adicionar(pedido({"A/lento"}, "A/x", true), "primeira");
    adicionar(pedido({"A/o"}, "A/d"), "segunda");
    const auto terceira = adicionar(pedido({"A/o3"}, "B/d3"), "terceira");
    ASSERT_EQ(recusa(pausar_tarefa(
                  p().app, *p().copias, *p().fila,
                  argumentos(R"({"id":)" + std::to_string(terceira) + R"(,"pausar":true})"))),
              "(aceito)");
    const auto salvo = ler_itens(arquivo_fila());
    ASSERT_TRUE(salvo);
    ASSERT_EQ(salvo->size(), 3u);
    // The run ends while copying; the file keeps what it last held.
    p().encerrar();
    EXPECT_EQ(ler_itens(arquivo_fila())->size(), 3u);
    // Leftovers of that run in the destinations.
    const std::vector<std::string> restos = {"A/x", "A/x/lento/b", "A/d/o", "B/d3/o3"};
    for (const auto& pasta : restos) {
        fs::create_directories(caminho(pasta));
        std::ofstream(caminho(pasta + "/" + orfao())) << "resto";
    }

    auto& segunda = novo_programa();
    restaurar_fila(segunda.app);
    const auto lista = listar(segunda);
    ASSERT_EQ(lista.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(lista[i]["id"], i + 1);  // fresh ids, in file order
        EXPECT_EQ(lista[i]["estado"], "pausada");
        EXPECT_EQ(lista[i]["nome"], (*salvo)[i].nome);
        EXPECT_EQ(lista[i]["bytesTotal"], 1000);
    }
    // Restoring runs no pass and saves nothing.
    EXPECT_TRUE(segunda.app->eventos().empty());
    EXPECT_TRUE(segunda.copias->mapa.empty());
    // The task that had started cleans up what the ended run left; the others
    // start no clean-up.
    for (const std::string pasta : {"A/x", "A/x/lento/b"}) {
        aguardar_que([&] { return !fs::exists(caminho(pasta + "/" + orfao())); },
                     "clean-up of " + pasta);
    }
    EXPECT_TRUE(fs::exists(caminho("A/d/o/" + orfao())));
    EXPECT_TRUE(fs::exists(caminho("B/d3/o3/" + orfao())));

    // Resumed, the first runs again from its first start; the others wait for A.
    ASSERT_EQ(recusa(pausar_tudo(segunda.app, *segunda.copias, *segunda.fila,
                                 argumentos(R"({"pausar":false})"))),
              "(aceito)");
    EXPECT_EQ(estados(segunda), (Estados{{1, "copiando"}, {2, "naFila"}, {3, "naFila"}}));
    const auto job = *buscar_copia(*segunda.copias, 1);
    ASSERT_TRUE((*salvo)[0].pedido.retomarDesde);
    EXPECT_EQ(job->opcoes.retomarDesde, (*salvo)[0].pedido.retomarDesde);
    EXPECT_EQ(ler_itens(arquivo_fila())->at(0).pedido.retomarDesde,
              (*salvo)[0].pedido.retomarDesde);
}

TEST_F(FilaTeste, ArquivoIlegivelFicaGuardadoAParte) {
    const auto pasta = caminho("appdata/VelkoraCopy");
    fs::create_directories(pasta);
    // Two valid items and one without `nome`: none is restored.
    const auto bom = R"({"nome":"x","pedido":)" + pedido({"A/o"}, "A/d") +
                     R"(,"bytesTotal":1,"arquivosTotal":1})";
    const auto ruim = "[" + bom + "," + bom + R"(,{"pedido":)" + pedido({"A/o"}, "A/d") +
                      R"(,"bytesTotal":1,"arquivosTotal":1}])";
    std::ofstream(pasta + "/fila.json") << ruim;
    restaurar_fila(p().app);
    EXPECT_TRUE(listar().empty());
    std::vector<fs::path> arquivos;
    for (const auto& e : fs::directory_iterator(pasta))
        arquivos.push_back(e.path());
    ASSERT_EQ(arquivos.size(), 1u);
    EXPECT_TRUE(arquivos[0].filename().string().starts_with("fila.json.ilegivel-"));
    // The first save writes a new file and leaves the old one alone.
    adicionar(pedido({"A/o"}, "A/d"));
    std::ifstream guardado(arquivos[0]);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(guardado), {}), ruim);
    EXPECT_EQ(ler_itens(arquivo_fila())->size(), 1u);

    // Both forms of an item are read; anything after the array is refused.
    EXPECT_TRUE(ler_itens(" [[\"n\"," + pedido({"A/o"}, "A/d") + ",1,2]] "));
    EXPECT_EQ(ler_itens("[] x").erro(), "trailing characters at line 1 column 4");
    EXPECT_EQ(ler_itens("[{\"nome\":\"a\",\"nome\":\"b\"}]").erro(),
              "duplicate field `nome` at line 1 column 19");
}

}  // namespace
}  // namespace velkora
