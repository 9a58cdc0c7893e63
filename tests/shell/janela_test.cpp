/*
 * Tests when the main window is shown, hidden, brought back or closed, mostly with fakes that
 * record what they are asked to do. A Montagem joins a fake application, which collects events and
 * exit codes, with a fake window, whose pedidos list keeps its calls in order. Beyond the
 * arguments, two things steer the outcome: whether the first showing has happened and, for a
 * second start, whether the pending sources and project have already been taken. Closing and
 * centring are plain decisions, checked without the fakes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/aplicacao_falsa.h"
#include "lib/segunda_instancia.h"
#include "shell/janela_falsa.h"

namespace velkora {
namespace {

using Pedidos = std::vector<std::string>;

std::vector<std::string> nomes(const std::vector<Evento>& eventos) {
    std::vector<std::string> saida;
    for (const auto& e : eventos)
        saida.push_back(e.nome);
    return saida;
}

struct Montagem {
    AplicacaoFalsa app;
    std::shared_ptr<JanelaFalsa> janela = std::make_shared<JanelaFalsa>();
    JanelaPrincipal principal;
    Montagem() { principal.janela = janela; }
};

TEST(PrimeiraExibicao, SoOPrimeiroChamadorMostraEntreThreads) {
    Montagem m;
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&] { mostrar_janela_inicial(m.principal); });
    // Joined before the comparison, so no thread can still add a request. Three entries mean that
    // one of the eight callers did the showing; a second would have repeated them.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(m.janela->pedidos, (Pedidos{"centralizar", "mostrar", "focar"}));
    EXPECT_TRUE(m.principal.exibicao_inicial_feita.load());
}

// Started in the tray, the window stays hidden only while the tray's icon can
// bring it back; with no tray host to show the icon it is shown.
TEST(PrimeiraExibicao, NaBandejaSoSeguEscondidaComOIconeAlcancavel) {
    const struct {
        const char* nome;
        bool na_bandeja;
        std::optional<bool> alcancavel;  // none: nobody to ask
        Pedidos pedidos;
    } casos[] = {
        {"na_bandeja_alcancavel", true, true, {"centralizar"}},
        {"na_bandeja_sem_host", true, false, {"centralizar", "mostrar", "focar"}},
        {"na_bandeja_sem_bandeja", true, std::nullopt, {"centralizar", "mostrar", "focar"}},
        {"sem_bandeja_alcancavel", false, true, {"centralizar", "mostrar", "focar"}},
    };
    for (const auto& c : casos) {
        Montagem m;
        m.principal.iniciar_na_bandeja = c.na_bandeja;
        // The callback stays unset for nullopt, and a missing callback must count as a tray that
        // cannot be reached. v is a copy, so the lambda does not refer back to the row.
        if (c.alcancavel) m.principal.bandeja_alcancavel = [v = *c.alcancavel] { return v; };
        mostrar_janela_inicial(m.principal);
        // The second call must add no request, even in the row where the first left the window
        // hidden: the flag records that the decision was taken, not that the window appeared.
        mostrar_janela_inicial(m.principal);
        EXPECT_EQ(m.janela->pedidos, c.pedidos) << c.nome;
        EXPECT_TRUE(m.principal.exibicao_inicial_feita.load()) << c.nome;
    }
}

struct CasoAlternar {
    const char* nome;
    std::optional<bool> visivel, minimizada, focada;
    Pedidos pedidos;
    std::vector<std::string> eventos;
};

void PrintTo(const CasoAlternar& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class Alternar : public testing::TestWithParam<CasoAlternar> {};

// Hiding needs a window known to be visible and focused, and not known to be minimised. So unknown
// focus brings it forward, while an unknown minimised state still lets it hide.
TEST_P(Alternar, EscondeSoQuandoEstaNaFrente) {
    const auto& c = GetParam();
    Montagem m;
    m.janela->esta_visivel = c.visivel;
    m.janela->esta_minimizada = c.minimizada;
    m.janela->esta_focada = c.focada;
    alternar_janela(m.app, m.principal);
    EXPECT_EQ(m.janela->pedidos, c.pedidos);
    EXPECT_EQ(nomes(m.app.eventos()), c.eventos);
}

const Pedidos TRAZER = {"mostrar", "desminimizar", "focar"};
// A window known to be hidden is centred again before it is shown; with unknown visibility TRAZER
// applies, so a window that may be on screen is not moved.
const Pedidos REABRIR = {"centralizar", "mostrar", "desminimizar", "focar"};

INSTANTIATE_TEST_SUITE_P(
    Estados, Alternar,
    testing::Values(
        CasoAlternar{"na_frente", true, false, true, {"esconder"}, {}},
        CasoAlternar{"atras", true, false, false, TRAZER, {"expandir-mini"}},
        CasoAlternar{"foco_desconhecido", true, false, std::nullopt, TRAZER, {"expandir-mini"}},
        CasoAlternar{"minimizada", true, true, true, TRAZER, {"expandir-mini"}},
        CasoAlternar{"minimizada_desconhecida", true, std::nullopt, true, {"esconder"}, {}},
        CasoAlternar{
            "escondida", false, false, false, REABRIR, {"janela-reaberta", "expandir-mini"}},
        CasoAlternar{
            "visibilidade_desconhecida", std::nullopt, false, false, TRAZER, {"expandir-mini"}}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// The rules in order: saindo closes at once; a reachable tray hides, even with copies running;
// otherwise running copies ask first; with none, the window closes. With bandeja true, alcancavel
// false and rodando 1, the second rule fails and the third gives pedir_sair.
TEST(Fechar, DecideNaOrdemDasRegras) {
    struct Caso {
        bool saindo, bandeja, alcancavel;
        std::uint64_t rodando;
        Fechamento esperado;
    };
    const Caso casos[] = {
        {true, true, true, 3, Fechamento::fechar},
        {false, true, true, 3, Fechamento::esconder},
        {false, true, true, 0, Fechamento::esconder},
        // No tray host to bring it back: never hidden out of reach.
        {false, true, false, 0, Fechamento::fechar},
        {false, true, false, 1, Fechamento::pedir_sair},
        {false, false, true, 1, Fechamento::pedir_sair},
        {false, false, true, 0, Fechamento::fechar},
    };
    for (const auto& c : casos) {
        EstadoIntegracao estado;
        estado.saindo = c.saindo;
        estado.bandeja = c.bandeja;
        EXPECT_EQ(decidir_fechamento(estado, c.alcancavel, c.rodando), c.esperado)
            << c.saindo << c.bandeja << c.alcancavel << c.rodando;
    }
}

TEST(MenuDaBandeja, SairComCopiasTrazAJanelaEPergunta) {
    Montagem m;
    EstadoIntegracao estado;
    // Two copies are running, so the choice leads to a question: the window is reopened first and
    // pedir-sair follows, while saindo stays false and no exit is requested.
    tratar_menu_bandeja(m.app, m.principal, estado, "sair", 2);
    EXPECT_EQ(nomes(m.app.eventos()),
              (std::vector<std::string>{"janela-reaberta", "expandir-mini", "pedir-sair"}));
    EXPECT_EQ(m.janela->pedidos, REABRIR);
    EXPECT_FALSE(estado.saindo.load());
    EXPECT_TRUE(m.app.saidas().empty());
}

TEST(MenuDaBandeja, SairSemCopiasSaiComZero) {
    Montagem m;
    EstadoIntegracao estado;
    tratar_menu_bandeja(m.app, m.principal, estado, "sair", 0);
    EXPECT_TRUE(estado.saindo.load());
    EXPECT_EQ(m.app.saidas(), std::vector<int>{0});
    EXPECT_TRUE(m.app.eventos().empty());
}

TEST(MenuDaBandeja, PausarEAbrir) {
    Montagem m;
    EstadoIntegracao estado;
    tratar_menu_bandeja(m.app, m.principal, estado, "pausar", 0);
    ASSERT_EQ(m.app.eventos().size(), 1u);
    EXPECT_EQ(m.app.eventos()[0].nome, "atalho");
    EXPECT_EQ(m.app.eventos()[0].carga, "\"pausar\"");
    EXPECT_TRUE(m.janela->pedidos.empty());
    // Marked visible so that abrir gives TRAZER; a hidden window would be centred too. The unknown
    // id outro must add neither request nor event to what abrir left.
    m.janela->esta_visivel = true;
    tratar_menu_bandeja(m.app, m.principal, estado, "abrir", 0);
    tratar_menu_bandeja(m.app, m.principal, estado, "outro", 0);
    EXPECT_EQ(m.janela->pedidos, TRAZER);
    EXPECT_EQ(nomes(m.app.eventos()), (std::vector<std::string>{"atalho", "expandir-mini"}));
}

TEST(Centralizar, MargensImparesVaoParaDireitaEBaixo) {
    // Free width 1919 - 1040 = 879 halves to 439, leaving 440 on the right; free height 360 gives
    // 180. The next case adds the area's own origin: 880 / 2 + 100 = 540 and 370 / 2 + 30 = 215.
    EXPECT_EQ(posicao_centralizada({0, 0, 1919, 1040}, 1040, 680), (Ponto{439, 180}));
    EXPECT_EQ(posicao_centralizada({100, 30, 1920, 1050}, 1040, 680), (Ponto{540, 215}));
    // An area smaller than the window in either direction gives no position: here 1000 is below
    // 1040, next 600 is below 680.
    EXPECT_EQ(posicao_centralizada({0, 0, 1000, 800}, 1040, 680), std::nullopt);
    EXPECT_EQ(posicao_centralizada({0, 0, 1920, 600}, 1040, 680), std::nullopt);
}

struct MontagemSegunda : Montagem {
    // nullopt starts both stores empty but still untaken, so arguments received before the first
    // tomar are kept.
    OrigensPendentes origens{std::nullopt};
    projetos::ProjetoPendente projeto{std::nullopt};

    void receber(std::vector<std::string> argumentos, std::string pasta = "/w") {
        tratar_segunda_instancia(app, principal, origens, projeto,
                                 {std::move(argumentos), std::move(pasta)});
    }
};

TEST(SegundaInstancia, AntesDaPaginaTomarFicaPendente) {
    MontagemSegunda m;
    m.receber({"vk", "--projeto", "p1", "--copiar", "rel", "/abs"});
    EXPECT_TRUE(m.app.eventos().empty());
    EXPECT_TRUE(m.janela->pedidos.empty());
    EXPECT_EQ(m.projeto.tomar(), std::optional<std::string>("p1"));
    EXPECT_EQ(m.origens.tomar(), (std::vector<LoteOrigens>{{"copiar", {"/w/rel", "/abs"}}}));
}

// `velkora-copy --projeto P1`, then `velkora-copy --projeto P2`, both before the
// page has taken the pending project: each reaches it once, in order.
TEST(SegundaInstancia, DoisProjetosAntesDaPaginaChegamUmAUmEmOrdem) {
    MontagemSegunda m;
    m.receber({"vk", "--projeto", "P1"});
    m.receber({"vk", "--projeto", "P2"});
    EXPECT_TRUE(m.app.eventos().empty());
    EXPECT_EQ(m.projeto.tomar(), std::optional<std::string>("P1"));
    EXPECT_EQ(m.projeto.tomar(), std::optional<std::string>("P2"));
    // This take finds nothing left, and the project received after it goes out as an event.
    EXPECT_EQ(m.projeto.tomar(), std::nullopt);
    m.receber({"vk", "--projeto", "P3"});
    EXPECT_EQ(nomes(m.app.eventos()), (std::vector<std::string>{"executar-projeto"}));
    EXPECT_EQ(m.app.eventos()[0].carga, "\"P3\"");
}

TEST(SegundaInstancia, DepoisDeTomadasViramEventosEmOrdem) {
    MontagemSegunda m;
    (void)m.origens.tomar();
    (void)m.projeto.tomar();
    // The takes above switch delivery to events although both stores were empty. The first showing
    // has to happen too, or the start would leave the window alone; hiding it then makes REABRIR
    // the expected answer.
    mostrar_janela_inicial(m.principal);
    m.janela->esconder();
    m.janela->pedidos.clear();
    // The events come as window, project, sources, although --copiar stands before --projeto here.
    // An empty id still counts as a project, and --bandeja does not keep the window hidden.
    m.receber({"vk", "--bandeja", "--copiar", "a", "--projeto", ""});
    EXPECT_EQ(
        nomes(m.app.eventos()),
        (std::vector<std::string>{"janela-reaberta", "executar-projeto", "adicionar-origens"}));
    EXPECT_EQ(m.app.eventos()[1].carga, "\"\"");
    EXPECT_EQ(m.app.eventos()[2].carga, R"({"modo":"copiar","caminhos":["/w/a"]})");
    EXPECT_EQ(m.janela->pedidos, REABRIR);
}

TEST(SegundaInstancia, SemArgumentosSoTrazAJanelaDepoisDaPrimeiraExibicao) {
    MontagemSegunda m;
    m.receber({"vk"});
    // Before the first showing a second start must not touch the window, or it could appear ahead
    // of the tray decision in mostrar_janela_inicial.
    EXPECT_TRUE(m.janela->pedidos.empty());
    mostrar_janela_inicial(m.principal);
    m.janela->pedidos.clear();
    m.receber({"vk"});
    EXPECT_EQ(m.janela->pedidos, TRAZER);
    EXPECT_TRUE(m.app.eventos().empty());
}

}  // namespace
}  // namespace velkora
