/*
 * Exercises Despachante, which finds a command by name, runs it on the calling thread or on a
 * pool, and hands its Resposta to a callback. The Despacho tests use the program's own command
 * table over a fake application and window, and read each reply as JSON text. The
 * DespachoAssincrono tests build small tables of their own, whose replies may come from other
 * threads, so they are gathered under a mutex and awaited with a time limit.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "app/aplicacao_falsa.h"
#include "integracao/origens.h"
#include "json/escrita.h"
#include "lib/comandos_shell.h"
#include "lib/despachante.h"
#include "motor/win/injecao.h"
#include "pasta_temporaria.h"
#include "projetos/pendente.h"
#include "shell/janela_falsa.h"

namespace velkora {
namespace {

// When no command has the name, tratada is false.
struct Resultado {
    bool tratada;
    std::string texto;  // the bridge's reply
};

class Despacho : public testing::Test {
  protected:
    // Declared before app, which is initialised from it: members are built in declaration order,
    // and both then share one application.
    std::shared_ptr<AplicacaoFalsa> falsa = std::make_shared<AplicacaoFalsa>();
    App app = falsa;
    std::shared_ptr<JanelaFalsa> janela = std::make_shared<JanelaFalsa>();
    Despachante despachante{tabela_comandos()};

    // Runs before each test on a new fixture, so a pending item taken in one test is there again
    // in the next.
    void SetUp() override {
        auto principal = std::make_shared<JanelaPrincipal>();
        principal->janela = janela;
        app->registrar(principal);
        app->registrar(std::make_shared<OrigensPendentes>(LoteOrigens{"copiar", {"a"}}));
        app->registrar(std::make_shared<projetos::ProjetoPendente>(std::string("p")));
    }

    // Synchronous commands answer before `despachar` returns.
    Resultado chamar(std::string_view nome, const std::string& argumentos = "{}") {
        // The callback writes to this local by reference. Only synchronous commands may go through
        // here: a late answer would write to a string already destroyed.
        std::string texto;
        const bool tratada =
            despachante.despachar(app, nome, vjson::Valor::parse(argumentos),
                                  [&](Resposta r) { texto = escrever_resposta(r); });
        return {tratada, texto};
    }
};

TEST_F(Despacho, NomeSoCasaExatamente) {
    // Near misses: another case, a space at either end, a prefix, a missing last letter, the empty
    // name and a window plugin's name.
    for (const char* nome : {"Criar_pasta", "criar_pasta ", " criar_pasta", "criar", "criar_past",
                             "tomar_origens_pendente", "", "plugin:window|close"}) {
        EXPECT_FALSE(chamar(nome).tratada) << nome;
    }
    // A name that does match shows that the refusals above do not come from an empty table.
    EXPECT_TRUE(chamar("tomar_projeto_pendente").tratada);
    EXPECT_EQ(comando_desconhecido("nada"), "command nada not found");
}

TEST_F(Despacho, TabelaTemCadaNomeUmaVezEntreOitoEVinteETresLetras) {
    for (const auto& c : despachante.comandos()) {
        // Both limits are inclusive and met: sair_app has 8 letters and tomar_origens_pendentes
        // has 23. A command outside them needs the limits changed too.
        EXPECT_GE(c.nome.size(), 8u) << c.nome;
        EXPECT_LE(c.nome.size(), 23u) << c.nome;
    }
    for (const char* nome : {"criar_pasta", "janela_pronta", "tomar_origens_pendentes",
                             "tomar_projeto_pendente", "alternar_janela"}) {
        EXPECT_NE(despachante.buscar(nome), nullptr) << nome;
    }
    std::vector<Comando> repetida = comandos_shell();
    repetida.push_back(comandos_shell().front());
    // The copy of the first entry repeats its name, and the constructor throws rather than keep
    // two commands under one name.
    EXPECT_THROW(Despachante{std::move(repetida)}, std::logic_error);
}

TEST_F(Despacho, CadaComandoComSuaMarcaSincronaOuAssincrona) {
    using enum Execucao;
    const std::map<std::string_view, Execucao> todos = {
        {"criar_pasta", sincrona},
        {"iniciar_copia", sincrona},
        {"pausar_copia", sincrona},
        {"adicionar_a_fila", sincrona},
        {"tarefas_interrompidas", sincrona},
        {"janela_pronta", sincrona},
        {"tomar_origens_pendentes", sincrona},
        {"tomar_projeto_pendente", sincrona},
        {"retomar_copia", sincrona},
        {"cancelar_copia", sincrona},
        {"descartar_copia", sincrona},
        {"conflitos_pendentes", sincrona},
        {"resolver_conflitos", assincrona},
        {"tentar_de_novo", assincrona},
        {"exportar_relatorio", sincrona},
        {"acao_energia", sincrona},
        {"contar_origens", assincrona},
        {"copias_rodando", sincrona},
        {"listar_fila", sincrona},
        {"reordenar_fila", sincrona},
        {"pausar_tarefa", sincrona},
        {"pausar_tudo", sincrona},
        {"remover_da_fila", sincrona},
        {"limpar_concluidas", sincrona},
        {"retomar_tarefa", sincrona},
        {"descartar_tarefa", sincrona},
        {"sair_app", assincrona},
        {"alternar_janela", sincrona},
        {"aplicar_integracao", sincrona},
        {"estado_explorer", assincrona},
        {"listar_unidades", assincrona},
        {"testar_unidade", assincrona},
        {"velocidades_salvas", sincrona},
        {"listar_projetos", sincrona},
        {"salvar_projeto", sincrona},
        {"excluir_projeto", sincrona},
        {"duplicar_projeto", sincrona},
        {"registrar_execucao", sincrona},
        {"exportar_projeto", sincrona},
        {"importar_projeto", sincrona},
        {"criar_atalho", sincrona},
    };
    // std::map silently drops a repeated key, so the count catches a name written twice in the
    // list above.
    ASSERT_EQ(todos.size(), 41u);
    // This loop finds commands absent from the list, and the next one finds listed names absent
    // from the table. Adding a command means adding it here with its mode.
    for (const auto& c : despachante.comandos()) {
        const auto it = todos.find(c.nome);
        // ASSERT, because the next line dereferences the iterator.
        ASSERT_NE(it, todos.end()) << c.nome << " is no command of the page";
        EXPECT_EQ(c.execucao, it->second) << c.nome;
    }
    for (const auto& [nome, execucao] : todos)
        EXPECT_NE(despachante.buscar(nome), nullptr) << nome;
}

TEST_F(Despacho, PendentesSaoEntreguesUmaVez) {
    EXPECT_EQ(chamar("tomar_origens_pendentes").texto,
              R"({"ok":[{"modo":"copiar","caminhos":["a"]}]})");
    // Once taken, the origins answer with an empty list, while the project below answers with
    // null.
    EXPECT_EQ(chamar("tomar_origens_pendentes").texto, R"({"ok":[]})");
    EXPECT_EQ(chamar("tomar_projeto_pendente").texto, R"({"ok":"p"})");
    EXPECT_EQ(chamar("tomar_projeto_pendente").texto, R"({"ok":null})");
}

TEST_F(Despacho, JanelaProntaMostraUmaVezEResponderNulo) {
    EXPECT_EQ(chamar("janela_pronta").texto, R"({"ok":null})");
    EXPECT_EQ(chamar("janela_pronta").texto, R"({"ok":null})");
    // Two calls leave a single set of requests, and the order counts: the window is centred before
    // it is shown, then focused.
    EXPECT_EQ(janela->pedidos, (std::vector<std::string>{"centralizar", "mostrar", "focar"}));
}

TEST_F(Despacho, ErrosDeArgumentoNaoExecutamNada) {
    EXPECT_EQ(chamar("criar_pasta", "{}").texto,
              R"({"erro":"command criar_pasta missing required key caminho"})");
    // A key of the wrong type gets another message than an absent one, quoting the value and the
    // type expected.
    EXPECT_EQ(
        chamar("criar_pasta", R"({"caminho":3})").texto,
        R"({"erro":"invalid args `caminho` for command `criar_pasta`: invalid type: integer `3`, expected a string"})");
}

TEST_F(Despacho, CriarPasta) {
    PastaTemporaria tmp;
    // None of the three levels exists yet, so the command must create the parents as well.
    const std::string fundo = tmp / "a/b/c";
    EXPECT_EQ(chamar("criar_pasta", R"({"caminho":")" + fundo + R"("})").texto, R"({"ok":null})");
    struct stat st {};
    EXPECT_EQ(stat(fundo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    // A folder that is already there counts as success.
    EXPECT_EQ(chamar("criar_pasta", R"({"caminho":")" + fundo + R"("})").texto, R"({"ok":null})");
    // The temporary stream closes at the end of this statement, so a regular file holds the name
    // before the call. Error 17 is EEXIST on Linux.
    std::ofstream(tmp / "arquivo") << "x";
    EXPECT_EQ(chamar("criar_pasta", R"({"caminho":")" + (tmp / "arquivo") + R"("})").texto,
              R"x({"erro":"erro do sistema 17: File exists"})x");
}

TEST(DespachoAssincrono, UmaRespostaPorChamadaSobConcorrencia) {
    auto falsa = std::make_shared<AplicacaoFalsa>();
    App app = falsa;
    std::atomic<int> executados{0};
    auto corpo = [&executados](const App&, const vjson::Valor& a) -> Resposta {
        // Waits from 0 to 600 microseconds make calls finish out of order: n = 6 sleeps 600 and n
        // = 7 not at all.
        std::this_thread::sleep_for(std::chrono::microseconds(a["n"].get<int>() % 7 * 100));
        executados.fetch_add(1);
        if (a["n"].get<int>() % 5 == 0)
            return Recusa{"falhou " + std::to_string(a["n"].get<int>())};
        return vjson::Documento(a["n"].get<int>());
    };
    auto lanca = [](const App&, const vjson::Valor&) -> Resposta { throw std::runtime_error("x"); };
    const Despachante d({{"demorado_a", Execucao::assincrona, corpo},
                         {"demorado_b", Execucao::assincrona, corpo},
                         {"que_lanca", Execucao::assincrona, lanca}});
    constexpr int CHAMADAS = 400;
    std::mutex mutex;
    std::condition_variable cv;
    // A list for each n, so that a second answer to the same call would show instead of replacing
    // the first.
    std::map<int, std::vector<std::string>> respostas;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            // Each thread takes the numbers with its own remainder by 4: thread 1 sends 1, 5, 9
            // and so on, 100 calls in all.
            for (int n = t; n < CHAMADAS; n += 4) {
                // Ten calls throw: 3, 43, up to 363. None is a multiple of 5, so the throwing and
                // the refused calls never overlap.
                const char* nome =
                    n % 40 == 3 ? "que_lanca" : (n % 2 ? "demorado_a" : "demorado_b");
                // n is captured by value, as the loop has moved on by the time the answer comes.
                EXPECT_TRUE(d.despachar(app, nome, vjson::Valor{{"n", n}}, [&, n](Resposta r) {
                    std::lock_guard trava(mutex);
                    respostas[n].push_back(escrever_resposta(r));
                    cv.notify_all();
                }));
            }
        });
    }
    // Joining only means that every call was made; answers may still be on their way, hence the
    // wait below.
    for (auto& t : threads)
        t.join();
    std::unique_lock trava(mutex);
    // The map's size counts distinct calls answered. If one never is, the test fails after a
    // minute instead of hanging.
    ASSERT_TRUE(
        cv.wait_for(trava, std::chrono::minutes(1), [&] { return respostas.size() == CHAMADAS; }));
    for (int n = 0; n < CHAMADAS; ++n) {
        ASSERT_EQ(respostas[n].size(), 1u) << n;
        if (n % 40 == 3) {
            EXPECT_NE(respostas[n][0].find("\"erro\""), std::string::npos);
        } else if (n % 5 == 0) {
            EXPECT_EQ(respostas[n][0], "{\"erro\":\"falhou " + std::to_string(n) + "\"}");
        } else {
            EXPECT_EQ(respostas[n][0], R"({"ok":)" + std::to_string(n) + "}");
        }
    }
}

// Whatever goes wrong, synchronous or not, a call gets one answer and the
// program goes on: a command that throws, as a page argument read with the
// wrong type makes it, and an asynchronous one whose pool thread cannot start.
TEST(DespachoAssincrono, FalhaDoComandoOuDoPoolEhUmaResposta) {
    // value uses its default only when the key is absent. A key holding a number makes it throw,
    // which is the failure wanted here.
    auto le_texto = [](const App&, const vjson::Valor& a) -> Resposta {
        return vjson::Documento(a.value("nome", std::string()));
    };
    const Despachante d({{"sincrono", Execucao::sincrona, le_texto},
                         {"assincrono", Execucao::assincrona, le_texto}});
    const auto chamar = [&d](const App& app, std::string_view nome,
                             const vjson::Valor& argumentos) {
        std::mutex mutex;
        std::condition_variable cv;
        std::vector<std::string> respostas;
        EXPECT_TRUE(d.despachar(app, nome, argumentos, [&](Resposta r) {
            std::lock_guard trava(mutex);
            respostas.push_back(escrever_resposta(r));
            // Notified with the lock held, so the waiting side cannot return and destroy cv before
            // this call is done.
            cv.notify_all();
        }));
        // Locked only after despachar: a synchronous command answers on this same thread, and its
        // callback would deadlock on a mutex already held. In that case the wait ends at once, as
        // the answer is already there.
        std::unique_lock trava(mutex);
        EXPECT_TRUE(
            cv.wait_for(trava, std::chrono::minutes(1), [&] { return !respostas.empty(); }));
        // The whole list is returned, so the comparisons below also fail on an extra answer.
        return respostas;
    };
    const App app = std::make_shared<AplicacaoFalsa>();
    const std::string tipo_errado =
        R"({"erro":"a tarefa falhou: [json.exception.type_error.302] type must be string, but is number"})";
    EXPECT_EQ(chamar(app, "sincrono", {{"nome", 5}}), std::vector<std::string>{tipo_errado});
    EXPECT_EQ(chamar(app, "assincrono", {{"nome", 5}}), std::vector<std::string>{tipo_errado});

    // A program whose pool has no thread yet, and cannot start one.
    const App sem_threads = std::make_shared<AplicacaoFalsa>();
    // Makes the first start of a thread with the pool's name fail. The application is a new one
    // because the pool of app has already served a call.
    motor::injecao::falhar({"criar_thread", motor::injecao::Erro::sem_recursos, 1, false,
                            PoolBloqueante::NOME_THREAD});
    // The delimiter x is needed because the text contains a parenthesis followed by a quote, which
    // would end a plain raw string.
    EXPECT_EQ(
        chamar(sem_threads, "assincrono", {{"nome", "a"}}),
        std::vector<std::string>{
            R"x({"erro":"a tarefa falhou: Resource temporarily unavailable (os error 11)"})x"});
    // With the failure lifted, the same application answers normally, so a thread that could not
    // start leaves its pool usable.
    motor::injecao::limpar();
    EXPECT_EQ(chamar(sem_threads, "assincrono", {{"nome", "a"}}),
              std::vector<std::string>{R"({"ok":"a"})"});
}

}  // namespace
}  // namespace velkora
