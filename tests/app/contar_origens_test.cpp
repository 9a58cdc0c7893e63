// Counting the page's sources: one summary per path, in order, on the pool.
#include "copias/contar_origens.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/aplicacao_falsa.h"
#include "motor/arvore_teste.h"
#include "nome_caminho.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

// "\\" is a name's character on Linux; on Windows it separates as "/" does.
#ifdef _WIN32
constexpr const char* DEPOIS_DA_BARRA_INVERTIDA = "b";
#else
constexpr const char* DEPOIS_DA_BARRA_INVERTIDA = "a\\b";
#endif

TEST(ContarOrigens, NomeDoCaminho) {
    // Trailing separators and "." parts are passed over, while a final ".." gives no name at all,
    // neither "a" nor "..". The optional keeps having no name apart from having an empty one.
    const struct {
        const char* caminho;
        std::optional<std::string> nome;
    } casos[] = {
        {"/a/b", "b"},
        {"/a/b/", "b"},
        {"/a/b/.", "b"},
        {"/a/./b", "b"},
        {"b", "b"},
        {"/", std::nullopt},
        {"", std::nullopt},
        {"/a/..", std::nullopt},
        {".", std::nullopt},
        {"//", std::nullopt},
        {"a\\b", DEPOIS_DA_BARRA_INVERTIDA},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ultimo_nome(c.caminho), c.nome) << c.caminho;
}

#ifdef _WIN32
// A drive and a share are roots there, with no name of their own.
TEST(ContarOrigens, NomeDoCaminhoComRaizDoWindows) {
    // Server and share form the root together, so a name appears only with a part after them, such
    // as "d".
    const struct {
        const char* caminho;
        std::optional<std::string> nome;
    } casos[] = {
        {"C:\\x\\y", "y"},
        {"C:\\x\\", "x"},
        {"C:\\", std::nullopt},
        {"C:", std::nullopt},
        {"\\\\srv\\pub", std::nullopt},
        {"\\\\srv\\pub\\d", "d"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ultimo_nome(c.caminho), c.nome) << c.caminho;
}
#endif

TEST(ContarOrigens, UmResumoPorCaminhoEmOrdem) {
    PastaTemporaria pasta;
    // Below p there are 2 files with 5 + 3 = 8 bytes and 2 folders, s and vazia. The empty folder
    // counts; p itself does not.
    motor::teste::construir(pasta / "p", {{"a.txt", "12345"}, {"s/b.txt", "123"}, {"vazia/"}});
    motor::teste::construir(pasta.caminho(), {{"f.bin", "xy"}});
    auto app = std::make_shared<AplicacaoFalsa>();
    const auto p = pasta / "p";
    // The same folder comes twice, the second time with a trailing slash, and a missing path sits
    // between. None may be merged, dropped or moved.
    vjson::Valor args = {{"caminhos", {p, pasta / "f.bin", pasta / "falta", p + "/"}}};
    const auto r = contar_origens(app, args);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 4u);
    EXPECT_EQ((*r)[0].dump(), R"({"caminho":)" + vjson::Documento(p).dump() +
                                  R"(,"nome":"p","ehPasta":true,"existe":true,"arquivos":2,)"
                                  R"("pastas":2,"bytes":8})");
    EXPECT_EQ((*r)[1]["ehPasta"], false);
    EXPECT_EQ((*r)[1]["existe"], true);
    EXPECT_EQ((*r)[1]["arquivos"], 1);
    EXPECT_EQ((*r)[1]["bytes"], 2);
    // A missing path does not fail the call: its summary still takes a name from the path.
    EXPECT_EQ((*r)[2]["nome"], "falta");
    EXPECT_EQ((*r)[2]["existe"], false);
    EXPECT_EQ((*r)[2]["ehPasta"], false);
    EXPECT_EQ((*r)[2]["arquivos"], 0);
    // The path comes back exactly as sent, slash included, so the page can match it to its own
    // entry; only the name loses the slash.
    EXPECT_EQ((*r)[3]["caminho"], p + "/");
    EXPECT_EQ((*r)[3]["nome"], "p");
    EXPECT_EQ((*r)[3]["bytes"], 8);

    EXPECT_EQ(contar_origens(app, {{"caminhos", vjson::Valor::array()}})->dump(), "[]");
    EXPECT_EQ(contar_origens(app, {{"caminhos", {1}}}).erro().texto,
              "invalid args `caminhos` for command `contar_origens`: invalid type: integer `1`, "
              "expected a string");
    EXPECT_EQ(comandos_contagem()[0].execucao, Execucao::assincrona);
}

// A link whose target is gone counts as a source that is not there.
TEST(ContarOrigens, LinkQuebradoNaoExiste) {
    PastaTemporaria pasta;
    std::error_code erro;
    // The error code overload does not throw when the system refuses the link, which lets the
    // Windows build skip the test and the others fail with the message.
    std::filesystem::create_symlink(pasta / "nada", pasta / "quebrado", erro);
#ifdef _WIN32
    if (erro) GTEST_SKIP() << "este sistema não cria links simbólicos";
#endif
    ASSERT_FALSE(erro) << erro.message();
    const auto r = contar_origens(std::make_shared<AplicacaoFalsa>(),
                                  {{"caminhos", vjson::Valor::array({pasta / "quebrado"})}});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    EXPECT_EQ((*r)[0]["nome"], "quebrado");
    // The link itself is on disk, so this holds only if existence is judged by its target.
    EXPECT_EQ((*r)[0]["existe"], false);
}

}  // namespace
}  // namespace velkora
