// The real program over its loopback transport, each test in its own home.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "shell/processo.h"

namespace velkora::teste {
namespace {

// Only stat's success counts, so a file and a folder both read as present, and a failure of any
// kind, not just a missing entry, reads as absent.
bool existe(const std::string& caminho) {
    struct stat st {};
    return stat(caminho.c_str(), &st) == 0;
}

TEST(Processo, ServePaginaComandosEUmaSoInstancia) {
    PastaTemporaria raiz;
    Programa programa(raiz.caminho(), {"--copiar", "origem.txt", "--bandeja"});

    // The page is asked for with no token: the request that fetches it passes no headers of its
    // own and must still get 200.
    const auto pagina = pedir(programa.porta(), "GET", "/", {});
    EXPECT_EQ(pagina.status, 200);
    EXPECT_NE(pagina.cabecalhos.find("Content-Security-Policy: default-src 'none'"),
              std::string::npos);
    EXPECT_NE(pagina.cabecalhos.find("Content-Type: text/html"), std::string::npos);
    EXPECT_NE(pagina.corpo.find("<title>Velkora Copy</title>"), std::string::npos);
    EXPECT_EQ(pedir(programa.porta(), "GET", "/nada.js", {}).status, 404);

    // The program's own command line waits for the page, a relative source
    // made whole against the folder the program was started in.
    EXPECT_EQ(invocar(programa, "tomar_origens_pendentes").corpo,
              R"({"ok":[{"modo":"copiar","caminhos":[")" + raiz.caminho() + R"(/origem.txt"]}]})");
    // Taking empties the list. A second call gives an empty array rather than null, so a page that
    // asks again does not add origem.txt twice.
    EXPECT_EQ(invocar(programa, "tomar_origens_pendentes").corpo, R"({"ok":[]})");
    EXPECT_EQ(invocar(programa, "janela_pronta").corpo, R"({"ok":null})");
    // Command names are matched with case: the capital J alone turns the command that just
    // answered null into an unknown one. The error echoes the name as it was sent.
    EXPECT_EQ(invocar(programa, "Janela_pronta").corpo,
              R"({"erro":"command Janela_pronta not found"})");
    // %7C is an encoded bar. The expected message shows it as a plain bar, so the path is decoded
    // before the name is judged.
    EXPECT_EQ(invocar(programa, "plugin:window%7Cset_title").corpo,
              R"({"erro":"Command plugin:window|set_title not allowed by ACL"})");
    EXPECT_EQ(invocar(programa, "plugin:dialog%7Copen", R"({"directory":true})").corpo,
              R"({"ok":null})");
    EXPECT_EQ(invocar(programa, "plugin:app%7Cversion").corpo, R"({"ok":"1.0.0"})");

    // Asynchronous commands answer from the pool, through the event loop, once each.
    EXPECT_EQ(
        invocar(programa, "resolver_conflitos", R"({"id":999,"destinos":[],"acao":"pular"})").corpo,
        R"({"erro":"cópia não encontrada"})");
    // The units depend on the machine running the test, so only the status and the start of an ok
    // array are compared; a failure prints the whole body.
    const auto unidades = invocar(programa, "listar_unidades");
    EXPECT_EQ(unidades.status, 200);
    EXPECT_TRUE(unidades.corpo.starts_with(R"({"ok":[)")) << unidades.corpo;
}

// Over the loopback transport the updater is really there: a build without a
// server or key says that updates are unavailable, never that none exist.
TEST(Processo, AtualizadorSemConfiguracaoDizIndisponivel) {
    // The fixed error text below holds only for a build with no update server, so any other build
    // skips the test before starting the program.
    if (VELKORA_ATUALIZACAO_CONFIGURADA) GTEST_SKIP() << "built with an update server";
    PastaTemporaria raiz;
    Programa programa(raiz.caminho());
    const std::string indisponivel =
        R"({"erro":"atualizações indisponíveis: nenhum servidor de atualização configurado"})";
    EXPECT_EQ(invocar(programa, "plugin:updater%7Ccheck", R"({"headers":{}})").corpo, indisponivel);
    EXPECT_EQ(invocar(programa, "plugin:updater%7Crelease_notes", R"({"page":0})").corpo,
              indisponivel);
}

// executar_ate_o_fim returns once the second process has exited, so the checks that follow it need
// no wait of their own. Both starts share one home, and the one folder is also the base for both
// starts' relative paths.
TEST(Processo, SegundaInstanciaEntregaAoPrimeiroESai) {
    PastaTemporaria raiz;
    Programa programa(raiz.caminho());
    // Before the page has taken its pending values, a second start's are kept for it.
    EXPECT_EQ(executar_ate_o_fim(raiz.caminho(), {"--projeto", "p1", "--copiar", "a"}), 0);
    EXPECT_EQ(invocar(programa, "tomar_projeto_pendente").corpo, R"({"ok":"p1"})");
    EXPECT_EQ(invocar(programa, "tomar_origens_pendentes").corpo,
              R"({"ok":[{"modo":"copiar","caminhos":[")" + raiz.caminho() + R"(/a"]}]})");

    // Afterwards they reach the page as events, relative paths made whole.
    Eventos eventos(programa);
    // The stream is opened before this start, so that there is a listener when the values are
    // handed over.
    EXPECT_EQ(executar_ate_o_fim(raiz.caminho(), {"--mover", "rel/b", "/abs", "--projeto", "p2"}),
              0);
    // The project is expected first although --projeto comes last on the command line, so the two
    // reads below cannot be swapped.
    const auto projeto = eventos.proximo();
    EXPECT_EQ(projeto.first, "executar-projeto");
    // The event's data is JSON, hence the quotes that are part of the string.
    EXPECT_EQ(projeto.second, "\"p2\"");
    const auto origens = eventos.proximo();
    EXPECT_EQ(origens.first, "adicionar-origens");
    EXPECT_EQ(origens.second,
              R"({"modo":"mover","caminhos":[")" + raiz.caminho() + R"(/rel/b","/abs"]})");
    // A value delivered as an event must not stay pending as well, or the page would run p2 a
    // second time when it next asked.
    EXPECT_EQ(invocar(programa, "tomar_projeto_pendente").corpo, R"({"ok":null})");
}

// The refused requests carry the same valid arguments, naming a folder that does not exist yet.
// Its absence afterwards shows that none of them reached the command, which a 403 alone would not
// prove.
TEST(Processo, RecusaTokenHostEOrigemErradosSemExecutar) {
    PastaTemporaria raiz;
    Programa programa(raiz.caminho());
    const std::string pasta = raiz / "criada";
    const std::string argumentos = R"({"caminho":")" + pasta + R"("})";
    const std::string token = "X-Velkora-Token: " + programa.token();
    const std::string host = "Host: 127.0.0.1:" + std::to_string(programa.porta());
    // The cases get further one condition at a time: no token, a wrong token, the right token with
    // a wrong Host, then the right token and Host with a foreign or null Origin. The name
    // localhost is refused too, even with the right port, because Host must name 127.0.0.1.
    const std::vector<std::vector<std::string>> recusados = {
        {},
        {"X-Velkora-Token: 00000000000000000000000000000000"},
        {token, "Host: localhost:" + std::to_string(programa.porta())},
        {token, "Host: evil.example"},
        {token, host, "Origin: http://evil.example"},
        {token, host, "Origin: null"},
    };
    for (const auto& cabecalhos : recusados) {
        EXPECT_EQ(
            pedir(programa.porta(), "POST", "/invocar/criar_pasta", cabecalhos, argumentos).status,
            403);
    }
    EXPECT_FALSE(existe(pasta));
    EXPECT_EQ(pedir(programa.porta(), "GET", "/eventos?token=ff", {}).status, 403);
    // The correct token sent as a header does not open the event stream when the address has no
    // token parameter.
    EXPECT_EQ(pedir(programa.porta(), "GET", "/eventos", {token}).status, 403);
    // The page needs no token, but its Host is still checked.
    EXPECT_EQ(pedir(programa.porta(), "GET", "/", {"Host: evil.example"}).status, 403);

    // The same arguments with all three headers right do create the folder, so the refusals above
    // came from the headers and not from a bad command. This has to follow the check that the
    // folder is absent.
    const auto aceito = pedir(
        programa.porta(), "POST", "/invocar/criar_pasta",
        {token, host, "Origin: http://127.0.0.1:" + std::to_string(programa.porta())}, argumentos);
    EXPECT_EQ(aceito.status, 200);
    EXPECT_EQ(aceito.corpo, R"({"ok":null})");
    EXPECT_TRUE(existe(pasta));
}

// A request is judged on its head: a refused one, or one whose body is too big or of
// unknown size, is answered before any of its body has been sent.
TEST(Processo, RecusaPeloCabecalhoSemLerOCorpo) {
    PastaTemporaria raiz;
    Programa programa(raiz.caminho());
    const std::string host = "Host: 127.0.0.1:" + std::to_string(programa.porta()) + "\r\n";
    const std::string token = "X-Velkora-Token: " + programa.token() + "\r\n";
    // About 500 MB is announced and none of it is sent. A program that waited for the body would
    // leave pedir_cru waiting too, instead of answering.
    const std::string grande = "Content-Length: 500000000\r\n";
    struct Caso {
        const char* nome;
        std::string cabecalhos;
        int status;
    };
    // The expected statuses also fix the order of the checks: the same oversized length gives 403
    // without a token or with a foreign Origin, and 413 only once both are acceptable. A chunked
    // body announces no length at all and gives 411.
    for (const auto& c : {
             Caso{"sem_token", host + grande, 403},
             Caso{"sem_token_esperando", host + grande + "Expect: 100-continue\r\n", 403},
             Caso{"outra_origem", host + token + "Origin: http://evil.example\r\n" + grande, 403},
             Caso{"acima_do_limite", host + token + grande, 413},
             Caso{"em_pedacos", host + token + "Transfer-Encoding: chunked\r\n", 411},
         }) {
        const auto resposta =
            pedir_cru(programa.porta(), "POST /invocar/copias_rodando HTTP/1.1\r\n" + c.cabecalhos +
                                            "Connection: close\r\n\r\n");
        EXPECT_EQ(resposta.status, c.status) << c.nome;
        // An interim 100 Continue would invite the client to send the body, so the final status
        // must come without one, even when the client asked for it with Expect.
        EXPECT_EQ(resposta.cabecalhos.find("100 Continue"), std::string::npos) << c.nome;
    }
    EXPECT_EQ(invocar(programa, "copias_rodando").corpo, R"({"ok":0})");
}

// A head that could be read two ways gets 400 and its connection closed, and
// nothing runs: two Host headers (the foreign one first), an absolute target
// naming another host, a Content-Length that is no plain number. The client
// sends nothing more, so a server waiting for a body it cannot size would
// close without an answer.
TEST(Processo, CabecaAmbiguaRecebe400EFechaAConexao) {
    PastaTemporaria raiz;
    Programa programa(raiz.caminho());
    const std::string pasta = raiz / "criada";
    const std::string endereco = "127.0.0.1:" + std::to_string(programa.porta());
    const std::string host = "Host: " + endereco + "\r\n";
    const std::string token = "X-Velkora-Token: " + programa.token() + "\r\n";
    const std::string corpo = R"({"caminho":")" + pasta + R"("})";
    const std::string tamanho = "Content-Length: " + std::to_string(corpo.size()) + "\r\n";
    struct Caso {
        const char* nome;
        std::string alvo;
        std::string cabecalhos;
    };
    for (const auto& c : {
             Caso{"dois_hosts", "/invocar/criar_pasta",
                  "Host: evil.example\r\n" + host + token + tamanho},
             Caso{"dois_hosts_nosso_primeiro", "/invocar/criar_pasta",
                  host + "Host: evil.example\r\n" + token + tamanho},
             Caso{"alvo_absoluto_alheio", "http://evil.example/invocar/criar_pasta",
                  host + token + tamanho},
             Caso{"tamanho_negativo", "/invocar/criar_pasta",
                  host + token + "Content-Length: -1\r\n"},
             Caso{"tamanho_de_23_digitos", "/invocar/criar_pasta",
                  host + token + "Content-Length: 12345678901234567890123\r\n"},
             Caso{"dois_tamanhos", "/invocar/criar_pasta",
                  host + token + tamanho + "Content-Length: 3\r\n"},
         }) {
        const auto resposta =
            pedir_cru(programa.porta(),
                      "POST " + c.alvo + " HTTP/1.1\r\n" + c.cabecalhos + "\r\n" + corpo, true);
        EXPECT_EQ(resposta.status, 400) << c.nome;
        EXPECT_NE(resposta.cabecalhos.find("Connection: close"), std::string::npos) << c.nome;
    }
    EXPECT_FALSE(existe(pasta));
    // The same request read one way runs, an absolute target naming this address included.
    EXPECT_EQ(pedir_cru(programa.porta(), "POST http://" + endereco +
                                              "/invocar/criar_pasta HTTP/1.1\r\n" + host + token +
                                              tamanho + "Connection: close\r\n\r\n" + corpo)
                  .corpo,
              R"({"ok":null})");
    EXPECT_TRUE(existe(pasta));
}

TEST(Processo, FilaSalvaVoltaPausadaESairAppTerminaComZero) {
    PastaTemporaria raiz;
    // Called for its effect on the folder, its result unused: mkdir makes only the last level, so
    // appdata must already exist on the next line.
    ambiente_isolado(raiz.caminho());
    mkdir((raiz / "appdata/VelkoraCopy").c_str(), 0700);
    const std::string pedido = R"({"origens":["/nada/a"],"destino":"/nada/b","modo":"copiar",)"
                               R"("seJaExistir":"pular","verificar":false,"manterDatas":true,)"
                               R"("ignorarOcultos":false})";
    // The unnamed stream is closed at the end of this statement, so the whole file is on disk
    // before the program starts and restores it. The entries carry no id.
    std::ofstream(raiz / "appdata/VelkoraCopy/fila.json")
        << R"([{"nome":"um","pedido":)" << pedido << R"(,"bytesTotal":1,"arquivosTotal":1},)"
        << R"({"nome":"dois","pedido":)" << pedido << R"(,"bytesTotal":2,"arquivosTotal":2}])";
    Programa programa(raiz.caminho());
    const auto fila = invocar(programa, "listar_fila").corpo;
    // Ids are given in the order of the file, so "um" becomes 1 and "dois" becomes 2.
    EXPECT_NE(fila.find(R"("id":1,"nome":"um")"), std::string::npos) << fila;
    EXPECT_NE(fila.find(R"("id":2,"nome":"dois")"), std::string::npos) << fila;
    // Neither restored entry may be waiting its turn, or it could start copying without the user
    // resuming it.
    EXPECT_EQ(fila.find(R"("estado":"naFila")"), std::string::npos) << fila;
    // The restore took ids 1 and 2 from the one counter.
    EXPECT_EQ(invocar(programa, "iniciar_copia",
                      R"({"pedido":{"origens":[],"destino":"/x",)"
                      R"("modo":"copiar","seJaExistir":"pular",)"
                      R"("verificar":false,"manterDatas":true,)"
                      R"("ignorarOcultos":false}})")
                  .corpo,
              R"({"erro":"nenhuma origem escolhida"})");

    // The null reply goes out before the program ends.
    const auto saida = invocar(programa, "sair_app");
    EXPECT_EQ(saida.status, 200);
    EXPECT_EQ(saida.corpo, R"({"ok":null})");
    // The program is left to end by itself, so the zero is its own exit code. Nothing can be
    // invoked after this.
    EXPECT_EQ(programa.aguardar_fim(), 0);
}

}  // namespace
}  // namespace velkora::teste
