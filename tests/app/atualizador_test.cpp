/*
 * Runs the updater end to end against a local HTTPS server: check, download, install, then the
 * same steps as commands sent through the shell's service. The order matters, because the download
 * uses what the last check found and the install uses what the last download left. Tests share a
 * server per suite, so they set its manifest and routes before asking, while the install and
 * download folders are made anew for each test. Refusals are judged by their text and by what is
 * left on disk. The closing tests cover unusable configurations, version order and minisign
 * parsing without a server.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>

#include "app/aplicacao_falsa.h"
#include "app/servidor_atualizacao.h"
#include "atualizador/atualizador.h"
#include "atualizador/minisign.h"
#include "atualizador/versao.h"
#include "copias/copias.h"
#include "lib/servico_atualizador.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;
using teste::Rota;

// The path names 1.0.0, the same release that SetUp installs; the two belong together.
const char* MANIFESTO = "/v1/update/linux/x86_64/1.0.0";

// One server for the whole suite: making certificates and keys takes a while.
class Atualizacao : public testing::Test {
  protected:
    // The derived fixtures inherit this pair, and gtest runs it once per suite, so Atualizacao,
    // AtualizacaoRecusada and ServicoAtualizacao build a server of their own and free it before
    // the next suite starts.
    static void SetUpTestSuite() { servidor_ = new teste::ServidorAtualizacao(); }
    static void TearDownTestSuite() {
        delete servidor_;
        servidor_ = nullptr;
    }

    void SetUp() override {
        // This folder must exist even for tests that download nothing, because nada_instalado
        // calls is_empty on it, which throws for a missing path.
        fs::create_directories(downloads());
        // The running release, installed as the program installs itself.
        fs::create_directories(raiz() + "/versoes/1.0.0");
        teste::gravar_arquivo(raiz() + "/versoes/1.0.0/velkora-copy", "#!/bin/sh\n");
        // The default option replaces the whole mode: the owner can read, write and run the file,
        // and the other bits are cleared.
        fs::permissions(raiz() + "/versoes/1.0.0/velkora-copy", fs::perms::owner_all);
        // The target is relative, so it is resolved from the folder holding the link. read_symlink
        // gives this text back unchanged, which is why the tests compare with "versoes/1.0.0" and
        // not with a full path.
        fs::create_directory_symlink("versoes/1.0.0", raiz() + "/atual");
    }

    teste::ServidorAtualizacao& srv() { return *servidor_; }
    std::string downloads() const { return pasta_ / "downloads"; }
    std::string raiz() const { return pasta_ / "instalado"; }

    // An empty ca keeps the certificate from the server's own configuration. Each call builds a
    // separate updater, so nothing found or downloaded by an earlier one carries over.
    atualizador::Atualizador novo(const std::string& ca = "") {
        auto c = srv().configuracao(downloads());
        if (!ca.empty()) c.ca = ca;
        return atualizador::Atualizador(c);
    }

    // Nothing new in the install folder, nothing left in the downloads.
    void nada_instalado() {
        // Compares the link's stored text. The count after it expects 1.0.0 as the single entry,
        // so a half-unpacked folder left in versoes would fail here too.
        EXPECT_EQ(fs::read_symlink(raiz() + "/atual"), "versoes/1.0.0");
        EXPECT_EQ(std::distance(fs::directory_iterator(raiz() + "/versoes"), {}), 1);
        EXPECT_TRUE(fs::is_empty(downloads()));
    }

    static inline teste::ServidorAtualizacao* servidor_ = nullptr;
    // gtest builds a new fixture object for each test, so every test starts with its own folder,
    // unlike the server above.
    PastaTemporaria pasta_;
};

// "Nothing new" is a success with no value, not an error. The result therefore has two layers: the
// outer one says whether the check worked, the inner one whether a release was found.
TEST_F(Atualizacao, SemAtualizacaoQuandoOServidorDizOuAVersaoNaoEMaisNova) {
    srv().manifesto("mesma.json", "1.0.0", srv().url("/pacote"), "nova.minisig");
    srv().manifesto("velha.json", "0.9.0", srv().url("/pacote"), "antiga.minisig");
    // The first route answers 204 with no body file. The other two answer 200 with manifests at
    // 1.0.0 and 0.9.0, equal to and older than the installed release, so here the client has to
    // compare versions itself.
    for (const Rota& rota :
         {Rota{204, "", ""}, Rota{200, "mesma.json", ""}, Rota{200, "velha.json", ""}}) {
        srv().rotas({{MANIFESTO, rota}});
        auto a = novo();
        auto achada = a.verificar({{"accept-language", "pt-BR"}});
        ASSERT_TRUE(achada) << achada.erro();
        EXPECT_FALSE(achada->has_value()) << rota.arquivo;
        EXPECT_FALSE(a.baixar({})) << "nothing is held to download";
    }
    // The server's log holds the path, a tab and the language, so this match shows that verificar
    // sends the headers it was given.
    EXPECT_NE(srv().pedidos().find(std::string(MANIFESTO) + "\tpt-BR"), std::string::npos);
    nada_instalado();
}

// The whole cycle runs once per signature file, and both must be accepted. The end of the loop
// puts the old release back, so the second round really installs again.
TEST_F(Atualizacao, NovaVersaoAssinadaBaixadaComProgressoEInstalada) {
    for (const char* assinatura : {"nova.minisig", "legada.minisig"}) {
        SCOPED_TRACE(assinatura);
        srv().manifesto("manifesto.json", "1.1.0", srv().url("/pacote"), assinatura);
        srv().rotas(
            {{MANIFESTO, {200, "manifesto.json", ""}}, {"/pacote", {200, "pacote.tar.gz", ""}}});
        auto a = novo();
        auto achada = a.verificar({});
        ASSERT_TRUE(achada) << achada.erro();
        ASSERT_TRUE(achada->has_value());
        EXPECT_EQ((*achada)->versao, "1.1.0");
        EXPECT_EQ((*achada)->corpo, "Mais rápido.\n\nMenos memória.");

        // Stays empty if the start callback brings no size. value_or(0) then compares 0 with the
        // package size and the test fails instead of reading an empty optional.
        std::optional<std::uint64_t> total;
        std::uint64_t recebidos = 0;
        // Writes one letter per callback, so a download in three chunks gives "SPPPF". Just the
        // first and last letters are checked, since the number of chunks depends on the transfer.
        std::string ordem;
        // The callbacks hold references to the three locals above, which have to outlive the call
        // to baixar.
        atualizador::Progresso p{[&](auto t) { total = t, ordem += "S"; },
                                 [&](std::uint64_t n) { recebidos += n, ordem += "P"; },
                                 [&] { ordem += "F"; }};
        auto baixado = a.baixar(p);
        ASSERT_TRUE(baixado) << baixado.erro();
        EXPECT_EQ(std::to_string(total.value_or(0)), srv().tamanho_pacote());
        EXPECT_EQ(std::to_string(recebidos), srv().tamanho_pacote());
        EXPECT_EQ(ordem.front(), 'S');
        EXPECT_EQ(ordem.back(), 'F');

        // No package is passed in: the updater installs the one that baixar left with it, after
        // the earlier check and download on the same object.
        auto programa = a.instalar(raiz());
        ASSERT_TRUE(programa) << programa.erro();
        // The path goes through the "atual" link and not the versioned folder, so the same path
        // works again after a later switch.
        EXPECT_EQ(programa->caminho, raiz() + "/atual/velkora-copy");
        EXPECT_EQ(fs::read_symlink(raiz() + "/atual"), "versoes/1.1.0");
        EXPECT_EQ(teste::ler_arquivo(raiz() + "/versoes/1.1.0/LEIA-ME"), "1.1.0\n");
        EXPECT_TRUE(fs::exists(raiz() + "/versoes/1.0.0/velkora-copy")) << "the old one stays";
        EXPECT_TRUE(fs::is_empty(downloads()));
        // Runs the installed program with a file path as its argument. Finding "nova" in that file
        // shows that the unpacked program can be executed and is the new one.
        teste::rodar(programa->caminho + " " + (pasta_ / "marca"));
        EXPECT_EQ(teste::ler_arquivo(pasta_ / "marca"), "nova\n");
        // Back to the old release for the next round.
        fs::remove(raiz() + "/atual");
        // fs::remove took away the link and not its target, so the 1.1.0 folder is deleted
        // separately. Left in place with the link on it, the second round would be refused as
        // already installed.
        fs::remove_all(raiz() + "/versoes/1.1.0");
        fs::create_directory_symlink("versoes/1.0.0", raiz() + "/atual");
    }
}

// Each row differs in one thing from the case that installs, which is pacote.tar.gz with
// nova.minisig over https under the server's own certificate. The expected text then belongs to
// that one change.
struct Recusada {
    const char* nome;
    const char* pacote;      // the file the server sends as the package
    const char* assinatura;  // the signature the manifest carries
    std::string url;         // the package's address, "" for https://…/pacote
    bool ca_estranha;        // the client trusts another certificate
    const char* erro;        // part of the refusal's text
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Recusada. Without it a failure would print the struct as raw bytes.
void PrintTo(const Recusada& r, std::ostream* o) {
    *o << r.nome;
}

class AtualizacaoRecusada : public Atualizacao, public testing::WithParamInterface<Recusada> {};

// A refusal may come from the check or from the download. Both paths put their text in erro, and
// the row's text tells which reason was met.
TEST_P(AtualizacaoRecusada, NadaInstalado) {
    const Recusada& c = GetParam();
    std::string url = c.url.empty() ? srv().url("/pacote") : c.url;
    if (url.find("PORTA") != std::string::npos)
        url.replace(url.find("PORTA"), 5, std::to_string(srv().porta()));
    srv().manifesto("manifesto.json", "1.1.0", url, c.assinatura);
    // The three routes are set for every row, though just one row asks for /redireciona. That one
    // starts at an https address and is sent on to plain http, so the rule has to hold after a
    // redirect as well as for the first address.
    srv().rotas({{MANIFESTO, {200, "manifesto.json", ""}},
                 {"/pacote", {200, c.pacote, ""}},
                 {"/redireciona",
                  {302, "", "http://127.0.0.1:" + std::to_string(srv().porta()) + "/pacote"}}});
    auto a = novo(c.ca_estranha ? srv().caminho("estranho.pem") : "");
    std::string erro;
    auto achada = a.verificar({});
    if (!achada) {
        erro = achada.erro();
    } else {
        ASSERT_TRUE(achada->has_value());
        auto baixado = a.baixar({});
        ASSERT_FALSE(baixado);
        erro = baixado.erro();
        // The refused file must not stay held in the updater: an install right after the failed
        // download has nothing to work with.
        EXPECT_FALSE(a.instalar(raiz())) << "a refused package is never installed";
    }
    EXPECT_NE(erro.find(c.erro), std::string::npos) << erro;
    nada_instalado();
}

// The last field is a fragment of the message, so wording around it may change. Two of the
// fragments, on the http protocol and the SSL certificate, are libcurl's own text and would change
// with that library. The closing lambda turns nome into the test's name, so names must be unique
// and use letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Casos, AtualizacaoRecusada,
    testing::Values(
        Recusada{"byte_trocado", "alterado.tar.gz", "nova.minisig", "", false, "não confere"},
        Recusada{"outra_chave", "pacote.tar.gz", "outra-chave.minisig", "", false, "outra chave"},
        Recusada{"versao_antiga_assinada", "pacote.tar.gz", "antiga.minisig", "", false,
                 "não é o da versão 1.1.0"},
        Recusada{"url_http", "pacote.tar.gz", "nova.minisig", "http://127.0.0.1:PORTA/pacote",
                 false, "só https"},
        Recusada{"redireciona_para_http", "pacote.tar.gz", "nova.minisig",
                 "https://127.0.0.1:PORTA/redireciona", false, "Protocol \"http\" not supported"},
        Recusada{"certificado_nao_confiavel", "pacote.tar.gz", "nova.minisig", "", true,
                 "SSL certificate problem"}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// Two kinds of stale file are covered: one left in the folder by an earlier run, and one
// downloaded by this same updater before the release was withdrawn.
TEST_F(Atualizacao, NovaVerificacaoEsqueceOPacoteAnteriorESobrasSaoApagadas) {
    srv().manifesto("manifesto.json", "1.1.0", srv().url("/pacote"), "nova.minisig");
    srv().rotas(
        {{MANIFESTO, {200, "manifesto.json", ""}}, {"/pacote", {200, "pacote.tar.gz", ""}}});
    teste::gravar_arquivo(downloads() + "/velkora-copy-1.0.5-99.tar.gz", "sobra");
    auto a = novo();
    ASSERT_TRUE(a.verificar({}));
    ASSERT_TRUE(a.baixar({}));
    EXPECT_EQ(std::distance(fs::directory_iterator(downloads()), {}), 1) << "the leftover went";
    // The server withdraws the release: the downloaded package is not installed later.
    srv().rotas({{MANIFESTO, {204, "", ""}}});
    // The same updater is used again on purpose. A check that finds nothing must also drop the
    // package held from the first one, or the install below would still succeed.
    auto achada = a.verificar({});
    ASSERT_TRUE(achada && !achada->has_value());
    EXPECT_FALSE(a.instalar(raiz()));
    // Also expects an empty downloads folder, so the package file from the first round has to be
    // gone by now and not merely forgotten in memory.
    nada_instalado();
}

// The check and the download both succeed here; the link is compared when installing. The refusal
// has to come before the existing folder is touched, because a program may be running from it.
TEST_F(Atualizacao, VersaoQueOLinkJaNomeiaNuncaEDesmontada) {
    srv().manifesto("manifesto.json", "1.1.0", srv().url("/pacote"), "nova.minisig");
    srv().rotas(
        {{MANIFESTO, {200, "manifesto.json", ""}}, {"/pacote", {200, "pacote.tar.gz", ""}}});
    // An older program started by hand while the link already names 1.1.0.
    fs::create_directories(raiz() + "/versoes/1.1.0");
    // The content serves as a marker: reading "em uso" again at the end proves that the folder was
    // neither emptied nor unpacked over.
    teste::gravar_arquivo(raiz() + "/versoes/1.1.0/velkora-copy", "em uso");
    fs::remove(raiz() + "/atual");
    fs::create_directory_symlink("versoes/1.1.0", raiz() + "/atual");
    auto a = novo();
    ASSERT_TRUE(a.verificar({}));
    ASSERT_TRUE(a.baixar({}));
    auto r = a.instalar(raiz());
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro(), "a versão 1.1.0 já é a instalada");
    EXPECT_EQ(teste::ler_arquivo(raiz() + "/versoes/1.1.0/velkora-copy"), "em uso");
}

// The check and download must pass first, so the refusal can be put down to the install folder
// alone.
TEST_F(Atualizacao, PastaDeInstalacaoSemEscritaRecusada) {
    srv().manifesto("manifesto.json", "1.1.0", srv().url("/pacote"), "nova.minisig");
    srv().rotas(
        {{MANIFESTO, {200, "manifesto.json", ""}}, {"/pacote", {200, "pacote.tar.gz", ""}}});
    auto a = novo();
    ASSERT_TRUE(a.verificar({}));
    ASSERT_TRUE(a.baixar({}));
    // Root writes anywhere on a disk; /proc takes no new files from anyone.
    auto r = a.instalar("/proc");
    ASSERT_FALSE(r);
    EXPECT_NE(r.erro().find("a pasta de instalação /proc não permite gravar"), std::string::npos)
        << r.erro();
}

TEST_F(Atualizacao, RespostaAcimaDoLimiteRecusada) {
    srv().manifesto("manifesto.json", "1.1.0", srv().url("/pacote"), "nova.minisig");
    srv().rotas(
        {{MANIFESTO, {200, "manifesto.json", ""}}, {"/pacote", {200, "pacote.tar.gz", ""}}});
    auto c = srv().configuracao(downloads());
    // The check still passes, as this limit applies to the package. Its 100 bytes are fewer than
    // the real package has, so baixar is the step that fails.
    c.limite_pacote = 100;
    atualizador::Atualizador a(c);
    ASSERT_TRUE(a.verificar({}));
    auto r = a.baixar({});
    ASSERT_FALSE(r);
    EXPECT_NE(r.erro().find("grande demais"), std::string::npos) << r.erro();
    // The manifest is longer than 10 bytes, so an updater built from the changed configuration
    // already fails at the check, before any package is asked for.
    c.limite_manifesto = 10;
    EXPECT_FALSE(atualizador::Atualizador(c).verificar({}));
    nada_instalado();
}

// --- The shell's service over the fake application ---------------------------

class ServicoAtualizacao : public Atualizacao {
  protected:
    // gtest calls just this override, so the base version has to be called by hand, and first: it
    // creates the folders that the service is given.
    void SetUp() override {
        Atualizacao::SetUp();
        app_->registrar(copias_);
        app_->registrar(reinicio_);
        // The install root comes from a function and not a fixed string, so a refusal can be
        // returned in its place, as a later test does. The zero delay keeps the quit path from
        // holding up the test.
        app_->registrar(std::make_shared<ServicoAtualizador>(
            srv().configuracao(downloads()),
            [this]() -> motor::Resposta<ServicoAtualizador::RaizInstalacao, std::string> {
                return ServicoAtualizador::RaizInstalacao{raiz()};
            },
            PrazosSaida{std::chrono::milliseconds(0)}));
    }

    // Turns the callback-style command into a plain call. ler_documento gives a true value on
    // error, hence EXPECT_FALSE. The callback may run on another thread; get() blocks until it has
    // answered, which also keeps the promise on this stack alive long enough. A command that did
    // not answer would hang here.
    Resposta chamar(const std::string& nome, const std::string& argumentos = "{}") {
        vjson::Documento d;
        EXPECT_FALSE(vjson::ler_documento(argumentos, d));
        std::promise<Resposta> p;
        auto f = p.get_future();
        EXPECT_TRUE(atender_atualizador(app_, "plugin:updater|" + nome, vjson::como_argumento(d),
                                        [&p](Resposta r) { p.set_value(std::move(r)); }));
        return f.get();
    }

    // falsa_ and app_ are the same object: tests read recorded events and exits through the first,
    // and the commands see the second. Members are initialised in declaration order, so falsa_ has
    // to come before app_.
    std::shared_ptr<AplicacaoFalsa> falsa_ = std::make_shared<AplicacaoFalsa>();
    App app_ = falsa_;
    std::shared_ptr<Copias> copias_ = std::make_shared<Copias>();
    std::shared_ptr<Reinicio> reinicio_ = std::make_shared<Reinicio>();
};

TEST_F(ServicoAtualizacao, ProcuraBaixaComEventosEInstalaSoSemCopias) {
    srv().manifesto("manifesto.json", "1.1.0", srv().url("/pacote"), "nova.minisig");
    srv().rotas(
        {{MANIFESTO, {200, "manifesto.json", ""}}, {"/pacote", {200, "pacote.tar.gz", ""}}});
    auto achada = chamar("check", R"({"headers":{"accept-language":"es-ES"}})");
    ASSERT_TRUE(achada) << achada.erro().texto;
    // Compares the full text, so key names, key order and the absence of other keys are part of
    // what the page relies on.
    EXPECT_EQ(achada->dump(), R"({"version":"1.1.0","body":"Mais rápido.\n\nMenos memória."})");
    EXPECT_NE(srv().pedidos().find("\tes-ES"), std::string::npos);

    ASSERT_TRUE(chamar("download"));
    const auto eventos = falsa_->eventos("plugin:updater|progress");
    // Three is the least a download with content can give: Started, one Progress and Finished.
    ASSERT_GE(eventos.size(), 3u);
    EXPECT_EQ(eventos.front().carga,
              R"({"event":"Started","contentLength":)" + srv().tamanho_pacote() + "}");
    EXPECT_EQ(eventos.back().carga, R"({"event":"Finished"})");
    std::uint64_t soma = 0;
    // Leaves out the first and last events. With five events, i runs from 1 to 3, and those chunk
    // lengths must add up to the package size.
    for (std::size_t i = 1; i + 1 < eventos.size(); ++i) {
        EXPECT_EQ(eventos[i].json()["event"], "Progress");
        soma += eventos[i].json()["chunkLength"].get<std::uint64_t>();
    }
    EXPECT_EQ(std::to_string(soma), srv().tamanho_pacote());

    // A copy still running: the shell refuses, whatever the page thought.
    copias_->mapa[7] = std::make_shared<Copia>();
    auto recusada = chamar("install");
    ASSERT_FALSE(recusada);
    EXPECT_EQ(recusada.erro().texto,
              "há cópias em andamento: instale a atualização quando terminarem");
    // The refusal has to come before any effect: the link still names the old release and no exit
    // was asked for.
    EXPECT_EQ(fs::read_symlink(raiz() + "/atual"), "versoes/1.0.0");
    EXPECT_TRUE(falsa_->saidas().empty());

    // There is no second download before the next install, so a refusal because of running copies
    // must keep the package.
    copias_->mapa.clear();
    auto instalada = chamar("install");
    ASSERT_TRUE(instalada) << instalada.erro().texto;
    EXPECT_EQ(fs::read_symlink(raiz() + "/atual"), "versoes/1.1.0");
    // The restart goes through the link, which now names 1.1.0, so the program started next is the
    // new one.
    EXPECT_EQ(reinicio_->pedido(), raiz() + "/atual/velkora-copy");
    // The quit path runs after the answer; wait for it without timing it.
    while (falsa_->saidas().empty())
        std::this_thread::yield();
    // One exit with code 0: a second request to quit would make the vector longer and fail.
    EXPECT_EQ(falsa_->saidas(), std::vector<int>{0});
    EXPECT_TRUE(app_->bandeiras().encerrando.load());
}

TEST_F(ServicoAtualizacao, NotasPorPaginaPeloShell) {
    teste::gravar_arquivo(
        srv().caminho("notas0.json"),
        R"({"items":[{"version":"1.1.0","notes":{"en":["A"]}}],"has_more":true})");
    // Page 0 is the one page with a route. Page 1 is a valid request that gets no successful
    // reply, and the command answers it with null and not with an error.
    srv().rotas({{"/v1/releases/linux-x86_64?page=0", {200, "notas0.json", ""}}});
    auto pagina = chamar("release_notes", R"({"page":0})");
    ASSERT_TRUE(pagina) << pagina.erro().texto;
    EXPECT_EQ((*pagina)["has_more"], true);
    auto ausente = chamar("release_notes", R"({"page":1})");
    ASSERT_TRUE(ausente) << ausente.erro().texto;
    EXPECT_TRUE(ausente->is_null()) << "a reply that is no success gives none";
    // These are refused as arguments: too high, negative, a string instead of a number, and
    // missing. Page 1 passed above and page 4 fails here, so the upper limit lies between them.
    for (const char* ruim : {R"({"page":4})", R"({"page":-1})", R"({"page":"0"})", "{}"}) {
        EXPECT_FALSE(chamar("release_notes", ruim)) << ruim;
    }
}

// With an unusable configuration all four commands must give the reason as an error. An empty
// success from "check" would read as being up to date. The first two rows fail on the address, one
// without a host and one on plain http; the last two have an https address and fail on the key.
TEST(AtualizacaoIndisponivel, SemServidorOuChaveNuncaDizQueEstaNaUltima) {
    struct Caso {
        std::string endpoint, chave, erro;
    };
    const std::string chave = "RWRYr4AKaPdane3+TXnn7QPVtzYMLHlhGKtGVNzYR+XG+76lFoyiBe1q";
    for (const Caso& c : {
             Caso{"/v1/update/{{target}}/{{arch}}/{{current_version}}", chave,
                  "atualizações indisponíveis: nenhum servidor de atualização configurado"},
             Caso{"http://exemplo/v1/update/x", chave,
                  "atualizações indisponíveis: nenhum servidor de atualização configurado"},
             Caso{"https://exemplo/v1/update/x", "",
                  "atualizações indisponíveis: nenhuma chave de atualização configurada"},
             Caso{"https://exemplo/v1/update/x", "RWQ",
                  "atualizações indisponíveis: chave pública de atualização inválida"},
         }) {
        auto falsa = std::make_shared<AplicacaoFalsa>();
        App app = falsa;
        atualizador::Configuracao config;
        config.endpoint = c.endpoint;
        config.chave_publica = c.chave;
        // The root function returns its own error, "nunca". If "install" got as far as asking for
        // the folder, that text would appear in place of the expected one.
        app->registrar(std::make_shared<ServicoAtualizador>(config, [] {
            return motor::Resposta<ServicoAtualizador::RaizInstalacao, std::string>(
                std::string("nunca"));
        }));
        for (const char* nome : {"check", "download", "install", "release_notes"}) {
            std::optional<Resposta> r;
            EXPECT_TRUE(atender_atualizador(app, std::string("plugin:updater|") + nome,
                                            vjson::Valor::object(),
                                            [&r](Resposta x) { r = std::move(x); }));
            // First that the callback has run, then that it brought a refusal. r is read straight
            // after the call without waiting, so the answer has to come before atender_atualizador
            // returns.
            ASSERT_TRUE(r && !*r) << nome;
            EXPECT_EQ(r->erro().texto, c.erro) << nome;
        }
    }
}

// mais_nova gives false both for a version that is not newer and for one it can't read, so
// malformed rows are set against the low 0.1.0 to tell the two apart. Numbers compare as numbers
// (1.10.0 is above 1.9.9, rc.2 below rc.10), and a "+" suffix adds no rank. Slashes must be
// refused because the version becomes a folder name under versoes.
TEST(AtualizacaoVersao, OrdemSemantica) {
    struct Caso {
        const char* nova;
        const char* atual;
        bool mais_nova;
    };
    for (const Caso& c :
         {Caso{"1.0.1", "1.0.0", true}, Caso{"1.10.0", "1.9.9", true},
          Caso{"2.0.0", "1.99.99", true}, Caso{"1.0.0", "1.0.0", false},
          Caso{"0.9.0", "1.0.0", false}, Caso{"1.0.0", "1.0.0-rc.1", true},
          Caso{"1.0.0-rc.2", "1.0.0-rc.10", false}, Caso{"1.0.0-rc.1", "1.0.0", false},
          Caso{"1.0.0+abc", "1.0.0", false}, Caso{"1.0", "0.1.0", false},
          Caso{"01.0.0", "0.1.0", false}, Caso{"1.0.0-", "0.1.0", false},
          Caso{"v2.0.0", "1.0.0", false}, Caso{"1.0.0/../x", "0.1.0", false},
          Caso{"1.0.0-a/b", "0.1.0", false}, Caso{"1.0.0+x/y", "0.1.0", false},
          Caso{"1.0.0+build.7", "0.1.0", true}, Caso{"1.0.0-rc-1.x", "0.1.0", true}}) {
        EXPECT_EQ(atualizador::mais_nova(c.nova, c.atual), c.mais_nova)
            << c.nova << " vs " << c.atual;
    }
}

// A key may come as the full two-line file or as its second line alone; both forms must give the
// same key and id.
TEST(AtualizacaoMinisign, FormasDaChaveEDaAssinatura) {
    const std::string pub =
        "untrusted comment: minisign public key 9D5AF7680A80AF58\n"
        "RWRYr4AKaPdane3+TXnn7QPVtzYMLHlhGKtGVNzYR+XG+76lFoyiBe1q\n";
    const std::string linha = "RWRYr4AKaPdane3+TXnn7QPVtzYMLHlhGKtGVNzYR+XG+76lFoyiBe1q";
    const auto a = atualizador::ler_chave_publica(pub);
    const auto b = atualizador::ler_chave_publica(linha);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->chave, b->chave);
    EXPECT_EQ(a->id, b->id);
    // The id is stored little-endian: the comment shows it backwards.
    EXPECT_EQ(a->id[0], 0x58);
    // In the comment's 9D5AF7680A80AF58 the last pair, 58, is byte 0 and the first pair, 9D, is
    // byte 7.
    EXPECT_EQ(a->id[7], 0x9D);
    for (const char* ruim : {"", "RWRY", "untrusted comment: x\n", "!!!"}) {
        EXPECT_FALSE(atualizador::ler_chave_publica(ruim)) << ruim;
    }
    // The long entry has both signature lines but no "trusted comment:" line between them, so a
    // file lacking that part is refused as a whole.
    for (const char* ruim : {"", "untrusted comment: x\nRURY\ntrusted comment: y\nAAAA\n",
                             "untrusted comment: x\n"
                             "RURYr4AKaPdand07FjvRUpu3RFz+7NWQwiOk44MO1s++meSY1s/"
                             "AUQ3V1ef9vJpgRSNFJ6+O8rlIpdGQCfeEujBrkesRIgWAxQM=\n"
                             "2UVUBP/ZRTJRuMlhvFsX/hV3so7+XQ1zJ2akXouRj4g8365FdWhr7cYu/"
                             "ALwYx15naCBkCDoc9sbnLEscunuCg==\n"}) {
        EXPECT_FALSE(atualizador::ler_assinatura(ruim)) << ruim;
    }
}

// A signature made by minisign over "hello\n", prehashed, with its trusted comment.
TEST(AtualizacaoMinisign, AssinaturaEComentarioConfiavelConferidos) {
    const auto chave =
        atualizador::ler_chave_publica("RWRYr4AKaPdane3+TXnn7QPVtzYMLHlhGKtGVNzYR+XG+76lFoyiBe1q");
    ASSERT_TRUE(chave);
    const std::string corpo =
        "RURYr4AKaPdand07FjvRUpu3RFz+7NWQwiOk44MO1s++meSY1s/AUQ3V1ef9vJpgRSNFJ6+O8rlIpdGQCfeEujBr"
        "kesRIgWAxQM=";
    const std::string global =
        "2UVUBP/ZRTJRuMlhvFsX/hV3so7+XQ1zJ2akXouRj4g8365FdWhr7cYu/ALwYx15naCBkCDoc9sbnLEscunuCg==";
    // Puts the four-line file together with a replaceable comment. The two signatures stay the
    // same, so changing the comment breaks the second one and leaves the first intact.
    auto texto = [&](const std::string& comentario) {
        return "untrusted comment: signature from minisign secret key\n" + corpo +
               "\ntrusted comment: " + comentario + "\n" + global + "\n";
    };
    // Flattens both steps, parsing and verifying, into one string: the error text, or "ok: " and
    // the signed comment. One comparison then shows which step decided.
    auto conferir = [&](const std::string& assinatura, std::string_view dados) {
        auto lida = atualizador::ler_assinatura(assinatura);
        if (!lida) return lida.erro();
        EXPECT_TRUE(lida->pre_resumo);
        const auto bytes =
            std::span(reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size());
        auto r = atualizador::verificar(*chave, *lida, bytes);
        return r ? "ok: " + r->texto : r.erro();
    };
    EXPECT_EQ(conferir(texto("version:1.1.0"), "hello\n"), "ok: version:1.1.0");
    // One changed letter in the data is enough, and the message differs from the one for a changed
    // comment, so the two signatures are told apart.
    EXPECT_EQ(conferir(texto("version:1.1.0"), "hellO\n"),
              "a assinatura da atualização não confere");
    // The file's signature holds, but the comment was changed after signing.
    EXPECT_EQ(conferir(texto("version:9.9.9"), "hello\n"),
              "o comentário assinado da atualização não confere");
}

}  // namespace
}  // namespace velkora
