/*
 * Checks the rules that decide whether a loopback HTTP request may run, without opening a socket.
 * Most cases fill a Pedido by hand, pass it to decidir with a fixed port and token, and compare
 * the status; the route and command are compared too where a parameterised row expects 200. Taken
 * together, the tables pin the order of the checks: an ambiguous head gives 400 before the token
 * is looked at, and a missing token gives 403 before the body's size is. The remaining tests cover
 * the helpers for the address, token, query, percent-decoding and event text.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "lib/ponte_loopback.h"

namespace velkora {
namespace {

// HOST and ORIGEM below spell this port out as text, so all three must change together or the
// accepted rows turn into refusals.
constexpr std::uint16_t PORTA = 4242;
// It has the shape gerar_token is tested for, 32 lowercase hex digits. The wrong-token row differs
// from it in the last digit alone, so a comparison of just a prefix would fail that row.
constexpr const char* TOKEN = "0123456789abcdef0123456789abcdef";

TEST(PonteLoopback, EnderecoDaVariavel) {
    // Port 0 is a valid value here, which is why the result is an optional: 0 cannot double as the
    // sign of a bad address.
    EXPECT_EQ(ler_endereco_ponte("127.0.0.1:0"), std::optional<std::uint16_t>(0));
    EXPECT_EQ(ler_endereco_ponte("127.0.0.1:8080"), std::optional<std::uint16_t>(8080));
    // Each entry breaks one part of the form: 65536 is one past the largest 16-bit port, "80x" has
    // text after the digits, and the last has a leading space. Another host is refused even when
    // the port is good, the name localhost included.
    for (const char* ruim : {"", "127.0.0.1", "127.0.0.1:", "0.0.0.0:80", "localhost:80",
                             "127.0.0.1:65536", "127.0.0.1:80x", " 127.0.0.1:80"}) {
        EXPECT_EQ(ler_endereco_ponte(ruim), std::nullopt) << ruim;
    }
}

TEST(PonteLoopback, TokenNovoDeTrintaEDoisHexadecimais) {
    // A set drops duplicates, so its size is 50 at the end only if no two of the 50 tokens were
    // equal.
    std::set<std::string> vistos;
    for (int i = 0; i < 50; ++i) {
        const std::string t = gerar_token();
        EXPECT_TRUE(std::regex_match(t, std::regex("[0-9a-f]{32}"))) << t;
        vistos.insert(t);
    }
    EXPECT_EQ(vistos.size(), 50u);
    EXPECT_EQ(linha_ponte(8080, "ab"), "VELKORA_PONTE http://127.0.0.1:8080/?token=ab");
}

// One request and the decision expected for it. The optionals tell a header that is absent from
// one that is present. In rows whose status is not 200, rota and comando are filler, because the
// test compares them only after an accepted request.
struct CasoPedido {
    const char* nome;
    struct {
        const char* metodo;
        const char* caminho;
        std::optional<std::string> host, origem, token_cabecalho, token_consulta;
    } pedido;
    unsigned status;
    Rota rota;
    std::string comando;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// CasoPedido. Without it a failure would print the row as raw bytes.
void PrintTo(const CasoPedido& caso, std::ostream* saida) {
    *saida << caso.nome;
}

const std::string HOST = "127.0.0.1:4242";
const std::string ORIGEM = "http://127.0.0.1:4242";

class Decidir : public testing::TestWithParam<CasoPedido> {};

TEST_P(Decidir, RecusaAntesDeExecutar) {
    const auto& c = GetParam();
    const auto& p = c.pedido;
    // The host, origin and header token start empty and are overwritten only when the row gives a
    // value, so an absent header reaches decidir as the field's empty state.
    Pedido pedido{p.metodo, p.caminho, {}, {}, {}, p.token_consulta};
    if (p.host) pedido.host = *p.host;
    if (p.origem) pedido.origem = *p.origem;
    if (p.token_cabecalho) pedido.token_cabecalho = *p.token_cabecalho;
    const Decisao d = decidir(pedido, PORTA, TOKEN);
    EXPECT_EQ(d.status, c.status);
    // A refused request has no route or command worth comparing, so the check stops at its status.
    if (d.status == 200) {
        EXPECT_EQ(d.rota, c.rota);
        EXPECT_EQ(d.comando, c.comando);
    }
}

// The rows show what each route asks for: the page needs the right host but no token, a command
// needs the token in its header, and the event stream needs it in the query. A token in the other
// place gives 403. An absent origin passes, while a foreign one or the text "null" does not. The
// lambda at the end makes nome part of the test name, so each nome must be unique and hold just
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Pedidos, Decidir,
    testing::Values(
        CasoPedido{
            "pagina_sem_token", {"GET", "/index.html", HOST, {}, {}, {}}, 200, Rota::pagina, ""},
        CasoPedido{"pagina_outro_host",
                   {"GET", "/", std::string("evil.example:4242"), {}, {}, {}},
                   403,
                   Rota::pagina,
                   ""},
        CasoPedido{"pagina_sem_host", {"GET", "/", {}, {}, {}, {}}, 403, Rota::pagina, ""},
        CasoPedido{"pagina_outra_porta",
                   {"GET", "/", std::string("127.0.0.1:4243"), {}, {}, {}},
                   403,
                   Rota::pagina,
                   ""},
        CasoPedido{"invocar",
                   {"POST", "/invocar/criar_pasta", HOST, ORIGEM, TOKEN, {}},
                   200,
                   Rota::invocar,
                   "criar_pasta"},
        CasoPedido{"invocar_codificado",
                   {"POST", "/invocar/plugin%3Awindow%7Cclose", HOST, {}, TOKEN, {}},
                   200,
                   Rota::invocar,
                   "plugin:window|close"},
        CasoPedido{"invocar_sem_token",
                   {"POST", "/invocar/x", HOST, ORIGEM, {}, {}},
                   403,
                   Rota::invocar,
                   ""},
        CasoPedido{"invocar_token_errado",
                   {"POST",
                    "/invocar/x",
                    HOST,
                    ORIGEM,
                    std::string("0123456789abcdef0123456789abcdee"),
                    {}},
                   403,
                   Rota::invocar,
                   ""},
        CasoPedido{"invocar_token_na_consulta",
                   {"POST", "/invocar/x", HOST, {}, {}, std::string(TOKEN)},
                   403,
                   Rota::invocar,
                   ""},
        CasoPedido{"invocar_outra_origem",
                   {"POST", "/invocar/x", HOST, std::string("http://evil.example"), TOKEN, {}},
                   403,
                   Rota::invocar,
                   ""},
        CasoPedido{"invocar_origem_nula",
                   {"POST", "/invocar/x", HOST, std::string("null"), TOKEN, {}},
                   403,
                   Rota::invocar,
                   ""},
        CasoPedido{
            "invocar_com_get", {"GET", "/invocar/x", HOST, {}, TOKEN, {}}, 405, Rota::invocar, ""},
        CasoPedido{"eventos",
                   {"GET", "/eventos", HOST, ORIGEM, {}, std::string(TOKEN)},
                   200,
                   Rota::eventos,
                   ""},
        CasoPedido{
            "eventos_sem_token", {"GET", "/eventos", HOST, {}, {}, {}}, 403, Rota::eventos, ""},
        CasoPedido{"eventos_token_no_cabecalho",
                   {"GET", "/eventos", HOST, {}, TOKEN, {}},
                   403,
                   Rota::eventos,
                   ""},
        CasoPedido{"eventos_outro_host",
                   {"GET", "/eventos", std::string("localhost:4242"), {}, {}, std::string(TOKEN)},
                   403,
                   Rota::eventos,
                   ""}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// The body is judged from the headers: a refused caller gets no answer about
// its body, and a body over the limit or of unknown size is not taken.
TEST(PonteLoopback, CorpoJulgadoPelosCabecalhos) {
    // sem_tamanho stands for a body sent without a declared length, which is a different case from
    // a declared length of 0.
    struct Caso {
        const char* nome;
        std::optional<std::string> token;
        std::uint64_t tamanho;
        bool sem_tamanho;
        unsigned status;
    };
    // The first two rows sit on either side of the limit: exactly LIMITE_CORPO passes and one byte
    // more gives 413. The last two repeat the size faults without a token and must give 403, which
    // shows that the token is judged before the size.
    for (const auto& c : {
             Caso{"no_limite", TOKEN, LIMITE_CORPO, false, 200},
             Caso{"acima_do_limite", TOKEN, LIMITE_CORPO + 1, false, 413},
             Caso{"em_pedacos", TOKEN, 0, true, 411},
             Caso{"grande_sem_token", {}, 500'000'000, false, 403},
             Caso{"em_pedacos_sem_token", {}, 0, true, 403},
         }) {
        Pedido pedido{"POST", "/invocar/criar_pasta", HOST, ORIGEM, {}, {}};
        if (c.token) pedido.token_cabecalho = *c.token;
        pedido.tamanho_corpo = c.tamanho;
        pedido.corpo_sem_tamanho = c.sem_tamanho;
        EXPECT_EQ(decidir(pedido, PORTA, TOKEN).status, c.status) << c.nome;
    }
    // The limit holds for the page route as well, where no token is needed and the body has no
    // use.
    Pedido pagina{"GET", "/", HOST, {}, {}, {}};
    pagina.tamanho_corpo = LIMITE_CORPO + 1;
    EXPECT_EQ(decidir(pagina, PORTA, TOKEN).status, 413u);
}

// A head that could be read two ways is refused before any other rule, the
// token's included.
TEST(PonteLoopback, CabecaLidaDeDoisJeitosRecebe400) {
    // tamanho is the length as text, before it becomes a number, because signs, spaces and lists
    // can be seen only there. alvo is the host and port named by an absolute request target, and
    // is empty for a plain path.
    struct Caso {
        const char* nome;
        unsigned hosts;
        std::optional<std::string> alvo;
        std::optional<std::string> tamanho;
        bool com_token;
        unsigned status;
    };
    // An absent length is accepted but an empty one is not. The rows dois_hosts_sem_token and
    // tamanho_vazio carry no token and still expect 400, not 403, so they would catch the token
    // check being moved ahead of this one.
    for (const auto& c : {
             Caso{"simples", 1, HOST, std::string("42"), true, 200},
             Caso{"sem_alvo_nem_tamanho", 1, {}, {}, true, 200},
             Caso{"dois_hosts", 2, HOST, {}, true, 400},
             Caso{"dois_hosts_sem_token", 2, HOST, {}, false, 400},
             Caso{"alvo_alheio", 1, std::string("evil.example:80"), {}, true, 400},
             Caso{"alvo_outra_porta", 1, std::string("127.0.0.1:4243"), {}, true, 400},
             Caso{"tamanho_negativo", 1, HOST, std::string("-1"), true, 400},
             Caso{"tamanho_com_sinal", 1, HOST, std::string("+4"), true, 400},
             Caso{"tamanho_de_23_digitos", 1, HOST, std::string("12345678901234567890123"), true,
                  400},
             Caso{"dois_tamanhos", 1, HOST, std::string("2, 3"), true, 400},
             Caso{"tamanho_vazio", 1, HOST, std::string(""), false, 400},
             Caso{"tamanho_com_espaco", 1, HOST, std::string("4 "), true, 400},
         }) {
        Pedido pedido{"POST", "/invocar/criar_pasta", HOST, ORIGEM, {}, {}};
        if (c.com_token) pedido.token_cabecalho = TOKEN;
        pedido.hosts = c.hosts;
        pedido.alvo = c.alvo;
        pedido.tamanho_escrito = c.tamanho;
        EXPECT_EQ(decidir(pedido, PORTA, TOKEN).status, c.status) << c.nome;
    }
}

TEST(PonteLoopback, ConsultaESse) {
    // The value comes back decoded, %2F as a slash, and the bare "z" without an equals sign does
    // not disturb the search.
    EXPECT_EQ(valor_consulta("a=1&token=ab%2Fc&z", "token"), std::optional<std::string>("ab/c"));
    // The key must match whole: "tokens" begins with "token" but is another key.
    EXPECT_EQ(valor_consulta("tokens=1", "token"), std::nullopt);
    // A broken escape makes the whole value absent instead of passing through as raw text; the
    // next check does the same for an escape cut short.
    EXPECT_EQ(valor_consulta("token=%zz", "token"), std::nullopt);
    EXPECT_EQ(decodificar_percentual("a%2"), std::nullopt);
    EXPECT_EQ(mensagem_sse("copia-progresso", R"({"id":1})"),
              "event: copia-progresso\ndata: {\"id\":1}\n\n");
    // A blank line ends an event in this format, so each line of the payload needs its own data
    // prefix. Here "a\nb" becomes two data lines of a single event.
    EXPECT_EQ(mensagem_sse("x", "a\nb"), "event: x\ndata: a\ndata: b\n\n");
}

}  // namespace
}  // namespace velkora
