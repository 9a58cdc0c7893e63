// The queue's commands, its listing and its ordering rules, with the
// scheduler starting the tasks as jobs.
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "copias/comandos.h"
#include "copias/relatorio_csv.h"
#include "fila_teste.h"
#include "motor/win/erros.h"
#include "tarefas/interrompidas.h"

namespace velkora {
namespace {

// Drives the queue's commands with JSON arguments, as the page would send them, and reads the
// results back through the listing, the recorded events and the queue file. Adding, reordering,
// pausing and the end of a job can each let the scheduler start a waiting task, provided its
// drives are free. Many tests therefore first occupy drive A with a copy too slow to finish, which
// keeps later tasks on A waiting in a known state, and then cancel it to let the queue move. Jobs
// run on their own threads, so results that depend on them are waited for before they are checked.
TEST_F(FilaTeste, AdicionarRecusasEIdsDoContadorComum) {
    const auto vazio = R"({"origens":[],"destino":)" + json("A/d") +
                       R"(,"modo":"copiar","seJaExistir":"pular","verificar":false,)"
                       R"("manterDatas":false,"ignorarOcultos":false})";
    // Gives the refusal's text, or "(aceito)" if the command went through, so an unexpected
    // success fails the comparison as well.
    const auto com = [this](const std::string& args) {
        return recusa(adicionar_a_fila(p().app, *p().copias, *p().fila, argumentos(args)));
    };
    EXPECT_EQ(com(R"({"pedido":)" + vazio + R"(,"nome":"x","bytesTotal":1,"arquivosTotal":1})"),
              "nenhuma origem escolhida");
    const std::string bom = pedido({"A/o"}, "A/d");
    EXPECT_EQ(com(R"({"pedido":)" + bom + R"(,"bytesTotal":1,"arquivosTotal":1})"),
              "command adicionar_a_fila missing required key nome");
    EXPECT_EQ(com(R"({"pedido":)" + bom + R"(,"nome":"x","bytesTotal":-1,"arquivosTotal":1})"),
              "invalid args `bytesTotal` for command `adicionar_a_fila`: invalid value: integer "
              "`-1`, expected u64");
    EXPECT_EQ(com(R"({"pedido":{"origens":[]},"nome":"x","bytesTotal":1,"arquivosTotal":1})"),
              "invalid args `pedido` for command `adicionar_a_fila`: missing field `destino`");
    // Nothing changed: no id spent, no pass, no save.
    EXPECT_TRUE(p().app->eventos().empty());
    EXPECT_FALSE(std::filesystem::exists(caminho("appdata/VelkoraCopy/fila.json")));
    EXPECT_EQ(valor(listar_fila(p().app, *p().copias, *p().fila, argumentos("{}"))),
              vjson::Documento::array());

    // The first id is still 1 after four refusals. The next one is drawn straight from the
    // registry, and the queue then continues at 3: direct copies and queued tasks share one
    // counter, so an id names only one of them.
    EXPECT_EQ(adicionar(bom), 1u);
    EXPECT_EQ(p().copias->novo_id(), 2u);
    EXPECT_EQ(adicionar(bom), 3u);
}

// A relative path would be taken from the program's working folder, which no
// one chose; an empty one names nothing. Neither a direct copy nor a queued one
// starts or creates anything.
TEST_F(FilaTeste, CaminhosVaziosOuRelativosSaoRecusados) {
    // Absolute paths inside the temporary tree. The source is really created below, so a refusal
    // comes from the form of the paths and not from a missing folder.
    const std::string origem = caminho("A/o");
    const std::string destino = caminho("A/d");
    const struct {
        std::vector<std::string> origens;
        std::string destino, recusa;
    } casos[] = {
        {{}, destino, "nenhuma origem escolhida"},
        {{""}, "", "uma das origens está vazia"},
        {{origem, ""}, destino, "uma das origens está vazia"},
        {{"o"}, destino, "as origens precisam ser caminhos absolutos"},
        {{origem, "./o"}, destino, "as origens precisam ser caminhos absolutos"},
        {{origem}, "", "nenhum destino escolhido"},
        {{origem}, "d", "o destino precisa ser um caminho absoluto"},
        {{origem}, "../d", "o destino precisa ser um caminho absoluto"},
    };
    motor::teste::construir(origem, {{"a.txt", "a"}});
    // Each case fixes which rule answers first. With an empty source and an empty destination the
    // source is reported, and one bad source is enough even when the one before it is good.
    for (const auto& c : casos) {
        auto lista = vjson::Documento::array();
        for (const auto& o : c.origens)
            lista.push_back(o);
        vjson::Documento d = vjson::Documento::object();
        d["origens"] = lista;
        d["destino"] = c.destino;
        d["modo"] = "copiar";
        d["seJaExistir"] = "substituir";
        d["verificar"] = false;
        d["manterDatas"] = false;
        d["ignorarOcultos"] = false;
        const auto pedido_json = vjson::escrever(d, vjson::Forma::compacta);
        SCOPED_TRACE(pedido_json);
        EXPECT_EQ(recusa(iniciar_copia(p().app, *p().copias,
                                       argumentos(R"({"pedido":)" + pedido_json + "}"))),
                  c.recusa);
        // The same request must be refused by the queue with the same words. Only the direct copy
        // above moves the id counter, so the eight cases leave it at 8 and not at 16.
        EXPECT_EQ(recusa(adicionar_a_fila(
                      p().app, *p().copias, *p().fila,
                      argumentos(R"({"pedido":)" + pedido_json +
                                 R"(,"nome":"x","bytesTotal":1,"arquivosTotal":1})"))),
                  c.recusa);
    }
    // A refused direct copy spends its id, as an empty one always has; the queue takes none.
    EXPECT_EQ(p().copias->proximo_id.load(), std::size(casos));
    EXPECT_TRUE(p().app->eventos().empty());
    EXPECT_EQ(listar(), vjson::Documento::array());
    EXPECT_FALSE(std::filesystem::exists(destino));
}

TEST_F(FilaTeste, LinhasDaListagem) {
    // Holds drive A, so that both tasks below stay "naFila" while their rows are read. It takes id
    // 1, before the tasks.
    const auto bloqueio = job_direto(p(), pedido({"A/lento"}, "A/x", true));
    const auto uma = adicionar(pedido({"A/o"}, "A/d"), "uma");
    const auto tres = adicionar(pedido({"A/o1", "A/o2", "A/o3"}, "A/d"), "três");
    const auto lista = listar();
    ASSERT_EQ(lista.size(), 2u);
    std::vector<std::string> chaves;
    for (const auto& [chave, v] : lista[0].items())
        chaves.push_back(chave);
    // The comparison covers the order of the keys too, not just the set of them.
    EXPECT_EQ(chaves,
              (std::vector<std::string>{"id", "nome", "origem", "destino", "estado", "bytesTotal",
                                        "arquivosTotal", "bytesCopiados", "arquivosCopiados",
                                        "erros", "conflitos", "mensagem"}));
    EXPECT_EQ(lista[0]["id"], uma);
    EXPECT_EQ(lista[0]["nome"], "uma");
    EXPECT_EQ(lista[0]["origem"], caminho("A/o"));
    EXPECT_EQ(lista[0]["destino"], caminho("A/d"));
    EXPECT_EQ(lista[0]["estado"], "naFila");
    // These totals are the ones the test helper sends when adding the task; they are not measured
    // from the folder.
    EXPECT_EQ(lista[0]["bytesTotal"], 1000);
    EXPECT_EQ(lista[0]["arquivosTotal"], 2);
    EXPECT_EQ(lista[0]["bytesCopiados"], 0);
    EXPECT_TRUE(lista[0]["mensagem"].is_null());
    EXPECT_EQ(lista[1]["id"], tres);
    // A single source is shown as its path, several as their count.
    EXPECT_EQ(lista[1]["origem"], "3 itens");

    // Once the drive is free the first starts; its job runs under its id.
    cancelar(p(), bloqueio);
    // Waits for the job's closing event. Two files are copied: a.bin and b/c.txt.
    EXPECT_EQ(concluida(p(), uma)["arquivosCopiados"], 2);
    // The event and the task's state in the queue are separate things, so the state is waited for
    // on its own before the row is read.
    aguardar_estado(p(), uma, "concluida");
    const auto depois = listar();
    // The value is the 1000 declared on adding, although a.bin alone has 65536 bytes.
    EXPECT_EQ(depois[0]["bytesCopiados"], 1000);  // a finished task shows its total
    EXPECT_EQ(depois[0]["arquivosCopiados"], 2);
}

TEST_F(FilaTeste, ReordenarPoeOsListadosNaFrente) {
    // The job has id 1 and keeps drive A busy, so the four tasks get ids 2 to 5 and none of them
    // starts while the order is being changed.
    const auto bloqueio = job_direto(p(), pedido({"A/lento"}, "A/x", true));
    for (int i = 0; i < 4; ++i)
        adicionar(pedido({"A/o"}, "A/d"));
    const auto ordem = [this] {
        std::vector<std::uint64_t> ids;
        for (const auto& [id, e] : estados())
            ids.push_back(id);
        return ids;
    };
    EXPECT_EQ(ordem(), (std::vector<std::uint64_t>{2, 3, 4, 5}));
    // The cases run one after another on the same queue, so each starts from the order the
    // previous one left. From 4, 2, 3, 5 the list [5,99,5,3] puts 5 and 3 in front; the unknown 99
    // and the second 5 are passed over, and the unlisted 4 and 2 follow in their old order.
    const struct {
        const char* ids;
        std::vector<std::uint64_t> depois;
    } casos[] = {
        {"[4,2]", {4, 2, 3, 5}},
        {"[]", {4, 2, 3, 5}},
        {"[5,99,5,3]", {5, 3, 4, 2}},
        {"[2,3,4,5]", {2, 3, 4, 5}},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(recusa(reordenar_fila(p().app, *p().fila,
                                        argumentos(std::string(R"({"ids":)") + c.ids + "}"))),
                  "(aceito)");
        EXPECT_EQ(ordem(), c.depois) << c.ids;
    }
    EXPECT_EQ(recusa(reordenar_fila(p().app, *p().fila, argumentos(R"({"ids":3})"))),
              "invalid args `ids` for command `reordenar_fila`: invalid type: integer `3`, "
              "expected a sequence");
    // Reordering runs a pass: the first task in the new order gets the drive.
    ASSERT_EQ(recusa(reordenar_fila(p().app, *p().fila, argumentos(R"({"ids":[4]})"))), "(aceito)");
    // Frees drive A for the waiting tasks, with task 4 now at the head of the queue.
    cancelar(p(), bloqueio);
    aguardar_estado(p(), 4, "concluida");
}

TEST_F(FilaTeste, PausarTarefaEPausarTudo) {
    // Occupies drive A only: the first task below has to wait, while the second, on drive B,
    // starts at once. This gives one waiting and one copying task to pause.
    const auto bloqueio = job_direto(p(), pedido({"A/lento"}, "A/x", true));
    const auto espera = adicionar(pedido({"A/o"}, "A/d"));
    const auto lenta = adicionar(pedido({"B/lento"}, "B/x", true));
    EXPECT_EQ(estados(), (Estados{{espera, "naFila"}, {lenta, "copiando"}}));

    const auto pausar = [this](std::uint64_t id, bool sim) {
        return recusa(pausar_tarefa(p().app, *p().copias, *p().fila,
                                    argumentos(R"({"id":)" + std::to_string(id) + R"(,"pausar":)" +
                                               (sim ? "true" : "false") + "}")));
    };
    // Counted beforehand because adding the tasks may already have sent events. The three calls
    // that follow add one each, including the one for id 999, which names no task and is accepted
    // without effect on the states.
    const auto eventos_antes = p().app->eventos("fila-mudou").size();
    EXPECT_EQ(pausar(espera, true), "(aceito)");
    EXPECT_EQ(pausar(lenta, true), "(aceito)");
    EXPECT_EQ(pausar(999, true), "(aceito)");
    EXPECT_EQ(estados(), (Estados{{espera, "pausada"}, {lenta, "pausada"}}));
    // A copying task keeps its own flag; its job is what pauses.
    EXPECT_TRUE(buscar_copia(*p().copias, lenta).ok());
    // The listing shows "pausada" for both tasks, but for this one the pause lives in the job's
    // control, which is what holds the copy.
    EXPECT_TRUE((*buscar_copia(*p().copias, lenta))->controle->pausado());
    EXPECT_EQ(p().app->eventos("fila-mudou").size(), eventos_antes + 3);

    // Releasing everything returns each task to what it was: the waiting one to "naFila", the
    // running one to "copiando".
    EXPECT_EQ(
        recusa(pausar_tudo(p().app, *p().copias, *p().fila, argumentos(R"({"pausar":false})"))),
        "(aceito)");
    EXPECT_EQ(estados(), (Estados{{espera, "naFila"}, {lenta, "copiando"}}));
    EXPECT_FALSE((*buscar_copia(*p().copias, lenta))->controle->pausado());
    EXPECT_EQ(
        recusa(pausar_tudo(p().app, *p().copias, *p().fila, argumentos(R"({"pausar":true})"))),
        "(aceito)");
    EXPECT_EQ(estados(), (Estados{{espera, "pausada"}, {lenta, "pausada"}}));

    // A paused waiting task reserves no drive: the next one on it starts.
    const auto depois = adicionar(pedido({"A/o2"}, "A/d2", true));
    // The pass that follows the end of this job finds drive A free, skips the paused task at the
    // head and starts the one behind it. That one is slow on purpose: it must still hold the drive
    // when the paused task is released below.
    cancelar(p(), bloqueio);
    aguardar_estado(p(), depois, "copiando");
    EXPECT_EQ(estados()[0], (std::pair<std::uint64_t, std::string>{espera, "pausada"}));
    // Released while its drive is busy, it waits again.
    EXPECT_EQ(pausar(espera, false), "(aceito)");
    EXPECT_EQ(estados()[0], (std::pair<std::uint64_t, std::string>{espera, "naFila"}));
    // A missing key is refused while the arguments are read; whether id 1 is a task in the queue
    // plays no part.
    EXPECT_EQ(recusa(pausar_tarefa(p().app, *p().copias, *p().fila, argumentos(R"({"id":1})"))),
              "command pausar_tarefa missing required key pausar");
}

TEST_F(FilaTeste, RemoverCancelaOJobELimparDeixaOsAtivos) {
    // A failed start, a finished task, a copying one and a waiting one.
    motor::injecao::falhar({"criar_thread", EAGAIN, 1, false, "copia-1"});
    // The first id is 1, so this is the task whose thread "copia-1" cannot be created. The next
    // task uses the same folders on drive B and still runs to its end: the failed start keeps no
    // hold on the drive.
    const auto falha = adicionar(pedido({"B/o"}, "B/d"));
    const auto feita = adicionar(pedido({"B/o"}, "B/d"));
    aguardar_estado(p(), feita, "concluida");
    const auto copiando = adicionar(pedido({"A/lento"}, "A/x", true));
    const auto espera = adicionar(pedido({"A/o"}, "A/d"));
    EXPECT_EQ(
        estados(),
        (Estados{
            {falha, "erro"}, {feita, "concluida"}, {copiando, "copiando"}, {espera, "naFila"}}));
    // The expected text is built from the injected error by the same function, so the check holds
    // on each platform's wording.
    EXPECT_EQ(listar()[0]["mensagem"], motor::mensagem_sistema(motor::injecao::erro_de(EAGAIN)));

    // Both kinds of ended task go, the failed and the finished one; the copying and the waiting
    // task stay.
    EXPECT_EQ(recusa(limpar_concluidas(p().app, *p().fila, argumentos("{}"))), "(aceito)");
    EXPECT_EQ(estados(), (Estados{{copiando, "copiando"}, {espera, "naFila"}}));

    // The copying task goes at once; its job is cancelled, and its end marks
    // nothing but still lets the waiting task start.
    const auto controle = (*buscar_copia(*p().copias, copiando))->controle;
    EXPECT_EQ(recusa(remover_da_fila(p().app, *p().copias, *p().fila,
                                     argumentos(R"({"id":)" + std::to_string(copiando) + "}"))),
              "(aceito)");
    // The control was fetched before the removal, so the flag can be checked without asking the
    // queue for a task it no longer lists.
    EXPECT_TRUE(controle->cancelado.load());
    ASSERT_EQ(estados().size(), 1u);
    EXPECT_EQ(estados()[0].first, espera);
    // The job still sends its closing event, even though its task has already left the queue.
    EXPECT_EQ(concluida(p(), copiando)["cancelada"], true);
    // The order matters: the end of this job runs the pass that starts the waiting task, and only
    // then is there a job under that task's id to wait for.
    aguardar_fim(p(), copiando);
    aguardar_fim(p(), espera);
    EXPECT_EQ(estados(), (Estados{{espera, "concluida"}}));

    const auto antes = p().app->eventos("fila-mudou").size();
    EXPECT_EQ(recusa(remover_da_fila(p().app, *p().copias, *p().fila, argumentos(R"({"id":77})"))),
              "(aceito)");
    // An unknown id is accepted and leaves the queue as it is, yet one event is sent.
    EXPECT_EQ(p().app->eventos("fila-mudou").size(), antes + 1);
}

TEST_F(FilaTeste, TarefaCanceladaMostraOQueCopiou) {
    const auto lenta = adicionar(pedido({"A/lento"}, "A/x", true));
    // Cancels the job directly, not through a queue command, so the task must learn of it from the
    // job's end.
    cancelar(p(), lenta);
    const auto relatorio = concluida(p(), lenta);
    aguardar_estado(p(), lenta, "cancelada");
    const auto linha = listar()[0];
    // A cancelled task shows what its job reported, unlike a finished one, which shows its
    // declared total of 1000 bytes.
    EXPECT_EQ(linha["bytesCopiados"], 0);
    EXPECT_EQ(linha["arquivosCopiados"], relatorio["arquivosCopiados"]);
    EXPECT_EQ(linha["erros"], relatorio["totalErros"]);

    // A final state stays; the queue is still saved, and the page told.
    aguardar_fim(p(), lenta);
    // Taken only after the job's thread has returned; an event from its last pass could otherwise
    // slip in between the two counts and spoil the difference of one.
    const auto antes = p().app->eventos("fila-mudou").size();
    EXPECT_EQ(recusa(pausar_tarefa(
                  p().app, *p().copias, *p().fila,
                  argumentos(R"({"id":)" + std::to_string(lenta) + R"(,"pausar":false})"))),
              "(aceito)");
    EXPECT_EQ(estados(), (Estados{{lenta, "cancelada"}}));
    EXPECT_EQ(p().app->eventos("fila-mudou").size(), antes + 1);
    // The listing still shows the cancelled task, but the saved queue is empty: an ended task is
    // not written to the file.
    EXPECT_EQ(arquivo_fila(), "[]");
}

TEST_F(FilaTeste, TabelasDosComandos) {
    std::vector<std::pair<std::string, Execucao>> tabela;
    for (auto comandos : {comandos_fila(), comandos_tarefas(), comandos_relatorio_csv()})
        for (const auto& c : comandos)
            tabela.emplace_back(c.nome, c.execucao);
    // Order counts as well as content: the calls below pick listar_fila and tarefas_interrompidas
    // by their positions 1 and 0 in their tables.
    EXPECT_EQ(tabela, (std::vector<std::pair<std::string, Execucao>>{
                          {"adicionar_a_fila", Execucao::sincrona},
                          {"listar_fila", Execucao::sincrona},
                          {"reordenar_fila", Execucao::sincrona},
                          {"pausar_tarefa", Execucao::sincrona},
                          {"pausar_tudo", Execucao::sincrona},
                          {"remover_da_fila", Execucao::sincrona},
                          {"limpar_concluidas", Execucao::sincrona},
                          {"tarefas_interrompidas", Execucao::sincrona},
                          {"retomar_tarefa", Execucao::sincrona},
                          {"descartar_tarefa", Execucao::sincrona},
                          {"exportar_relatorio", Execucao::sincrona},
                      }));
    // Found through the states the program registered.
    EXPECT_EQ(comandos_fila()[1].executar(p().app, argumentos("{}"))->dump(), "[]");
    EXPECT_EQ(comandos_tarefas()[0].executar(p().app, argumentos("{}"))->dump(), "[]");
}

}  // namespace
}  // namespace velkora
