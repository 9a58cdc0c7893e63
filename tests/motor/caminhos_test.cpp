/*
 * Checks the text work on paths: making them absolute and normalized, fit to display, split and
 * joined. Tables pair each input with the exact text expected. The current folder is the one piece
 * of system state involved: caminho_longo needs it for relative input, and a test makes that
 * lookup fail by injection.
 */
#include "motor/win/caminhos.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "motor/win/injecao.h"

namespace motor {
namespace {

struct CasoLongo {
    const char* entrada;
    const char* esperado;  // a leading "@" stands for the current folder
};

// Repeated and final slashes and "." parts go, but ".." stays, since dropping "/dados/.." by text
// would be wrong if /dados were a link.
TEST(CaminhoLongo, FormasAbsolutasNormalizadas) {
    auto atual = pasta_atual();
    ASSERT_TRUE(atual);
    // At the root, "@/x" would otherwise expand to "//x".
    const std::string cwd = *atual == "/" ? "" : *atual;
    const CasoLongo casos[] = {
        {"/", "/"},
        {"//", "/"},
        {"/dados/", "/dados"},
        {"/dados//fotos///", "/dados/fotos"},
        {"/dados/./fotos/.", "/dados/fotos"},
        {"/dados/../fotos", "/dados/../fotos"},
        {"/a\\b", "/a\\b"},
        {"relatorios/a.txt", "@/relatorios/a.txt"},
        {"./x/", "@/x"},
        {".", "@"},
        {"../y", "@/../y"},
    };
    for (const auto& c : casos) {
        std::string esperado = c.esperado;
        if (esperado.front() == '@') esperado = cwd + esperado.substr(1);
        // Reached when "." is resolved at the root, where both cwd and the rest are empty.
        if (esperado.empty()) esperado = "/";
        auto longo = caminho_longo(c.entrada);
        ASSERT_TRUE(longo) << c.entrada;
        EXPECT_EQ(*longo, esperado) << c.entrada;
        // Already long: unchanged.
        auto de_novo = caminho_longo(*longo);
        ASSERT_TRUE(de_novo);
        EXPECT_EQ(*de_novo, *longo);
    }
}

TEST(CaminhoLongo, Falhas) {
    auto vazio = caminho_longo("");
    ASSERT_FALSE(vazio);
    EXPECT_EQ(vazio.erro().mensagem, "cannot make an empty path absolute");

    injecao::limpar();
    injecao::falhar({.operacao = "pasta_atual", .erro = injecao::Erro::nao_encontrado});
    auto sem_pasta = caminho_longo("relativo");
    // Cleared before the assertions, so a failed one cannot leave the fault armed.
    injecao::limpar();
    ASSERT_FALSE(sem_pasta);
    EXPECT_EQ(sem_pasta.erro().mensagem, "No such file or directory (os error 2)");
    // An absolute path needs no current folder.
    EXPECT_TRUE(caminho_longo("/x"));
}

// In these cases every invalid byte gets its own U+FFFD, so the three bytes of the encoded
// surrogate become three.
TEST(CaminhoExibicao, BytesInvalidosViramSubstituto) {
    const struct {
        std::string entrada;
        std::string esperado;
    } casos[] = {
        {"/dados/relatório.pdf", "/dados/relatório.pdf"},
        {"/a\\b", "/a\\b"},
        {"/x\xFFy", "/x\xEF\xBF\xBDy"},
        {"/\xC3", "/\xEF\xBF\xBD"},                                  // cut sequence at the end
        {"/\xED\xA0\x80", "/\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
        {"/\xF0\x9F\x93\x81", "/\xF0\x9F\x93\x81"},                  // outside the BMP
    };
    for (const auto& c : casos)
        EXPECT_EQ(caminho_exibicao(c.entrada), c.esperado) << c.entrada;
}

// A final slash is ignored, and the root has neither parent nor name.
TEST(Caminhos, PaiNomeEJuncao) {
    const struct {
        const char* caminho;
        const char* pai;
        const char* nome;
    } casos[] = {
        {"/a/b.txt", "/a", "b.txt"}, {"/a", "/", "a"}, {"/", "", ""},
        {"a/b", "a", "b"},           {"a", "", "a"},   {"/a/b/", "/a", "b"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(pasta_pai(c.caminho), c.pai) << c.caminho;
        EXPECT_EQ(nome_final(c.caminho), c.nome) << c.caminho;
    }
    EXPECT_EQ(juntar("/a", "b"), "/a/b");
    // No second slash after one already there.
    EXPECT_EQ(juntar("/", "b"), "/b");
    EXPECT_EQ(juntar("", "b"), "b");
}

}  // namespace
}  // namespace motor
