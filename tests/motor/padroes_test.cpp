#include "motor/padroes.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unicode/locid.h>
#endif

#include <string>
#include <vector>

#include "motor/win/texto.h"

namespace motor {
namespace {

// Code points back to UTF-8, for readable expectations and failure messages.
std::string utf8(std::u32string_view cps) {
    std::string r;
    for (const char32_t c : cps)
        acrescentar_utf8(r, c);
    return r;
}

// Windows lower-cases one code point to one and without context: "İ" has no
// such lower case ("i" plus a combining dot is two), a final "Σ" becomes "σ",
// and its table has no lower case for "ẞ". There those cases keep their own
// answers; everywhere else Linux's ICU root locale and Windows agree.
#ifdef _WIN32
constexpr bool WINDOWS = true;
#else
constexpr bool WINDOWS = false;
#endif

struct Esperado {
    std::string caracteres;
    bool com_caminho;
};

std::vector<Esperado> legiveis(const std::vector<Padrao>& padroes) {
    std::vector<Esperado> r;
    for (const Padrao& p : padroes)
        r.push_back({utf8(p.caracteres), p.com_caminho});
    return r;
}

bool operator==(const Esperado& a, const Esperado& b) {
    return a.caracteres == b.caracteres && a.com_caminho == b.com_caminho;
}

void PrintTo(const Esperado& e, std::ostream* os) {
    *os << '"' << e.caracteres << '"' << (e.com_caminho ? " (caminho)" : " (nome)");
}

TEST(DividirPadroes, SeparaAparaENormaliza) {
    const struct {
        std::vector<std::string> textos;
        std::vector<Esperado> esperado;
    } casos[] = {
        {{" *.tmp; Thumbs.db\r\n~$*"}, {{"*.tmp", false}, {"thumbs.db", false}, {"~$*", false}}},
        {{"\\Cache\\"}, {{"cache", false}}},
        {{"build\\obj"}, {{"**/build/obj", true}}},
        {{"**/Logs/*.LOG"}, {{"**/logs/*.log", true}}},
        {{"**\\X"}, {{"**/x", true}}},
        {{"*/a"}, {{"**/*/a", true}}},
        {{"//a//b//"}, {{"**/a//b", true}}},
        {{"/logs/"}, {{"logs", false}}},
        {{",,;"}, {}},
        {{"/"}, {}},
        {{" \t\r\n , ; \u00a0"}, {}},
        {{}, {}},
        {{""}, {}},
        // A carriage return separates nothing; only the ends are trimmed.
        {{"a\rb\r"}, {{"a\rb", false}}},
        // Every White_Space character is trimmed, and nothing else.
        {{"\u00a0*.tmp\u3000\t\u0085"}, {{"*.tmp", false}}},
        {{"\u200b*.tmp\ufeff"}, {{"\u200b*.tmp\ufeff", false}}},
        // Trimming comes before the slashes are removed.
        {{"/ a /"}, {{" a ", false}}},
        {{"b;a", "c", ";"}, {{"b", false}, {"a", false}, {"c", false}}},
        {{"ÁRVORE"}, {{"árvore", false}}},
        {{"ΟΔΟΣ"}, {{WINDOWS ? "οδοσ" : "οδος", false}}},
        {{"ẞ"}, {{WINDOWS ? "ẞ" : "ß", false}}},
        {{"I"}, {{"i", false}}},
        {{"İ"}, {{WINDOWS ? "İ" : "i\u0307", false}}},
        {{"\xff"
          "A\xe2\x82"},
         {{"\ufffda\ufffd", false}}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(testing::PrintToString(caso.textos));
        EXPECT_EQ(legiveis(dividir_padroes(caso.textos)), caso.esperado);
    }
}

TEST(CasarPadrao, TabelaDePadroesNomesECaminhos) {
    // Pattern as the page gives it, the entry's name or relative path, answer.
    const struct {
        const char* padrao;
        const char* texto;
        bool casa;
    } casos[] = {
        {"*.tmp", "a.tmp", true},
        {"*.tmp", "A.TMP", true},
        {"*.tmp", ".tmp", true},
        {"*.tmp", "a.tmp.bak", false},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"build/obj", "build/obj", true},
        {"build/obj", "src/build/obj", true},
        {"build/obj", "mybuild/obj", true},
        {"build/obj", "build/obj2", false},
        {"build/obj", "build/obj/x", false},
        {"docs/*.pdf", "docs/a.pdf", true},
        {"docs/*.pdf", "x/docs/a.pdf", true},
        {"docs/*.pdf", "docs/sub/a.pdf", false},
        {"**/b.txt", "b.txt", true},
        {"**/b.txt", "x/b.txt", true},
        {"**/b.txt", "ab.txt", true},
        {"**/b.txt", "b.txt2", false},
        {"*", "qualquer coisa", true},
        {"*", "a/b", false},
        {"**", "a/b", true},
        {"node_modules", "node_modules", true},
        {"node_modules", "node_modules2", false},
        {"~$*", "~$Relatório.docx", true},
        {"Thumbs.db", "THUMBS.DB", true},
        {"ÁRVORE", "árvore", true},
        {"árvore", "ÁRVORE", true},
        {"árvore", "arvore", false},
        // Lower-casing is not case folding: ß stays apart from "ss".
        {"STRASSE", "straße", false},
        {"ΟΔΟΣ", "οδος", !WINDOWS},
        {"ΟΔΟΣ", "ΟΔΟΣ", true},
        {"ΟΔΟΣ", "οδοσ", WINDOWS},
        // Root-locale mapping: "I" is "i", "İ" is "i" plus a combining dot.
        {"I*", "istambul", true},
        {"I*", "ısık", false},
        {"i*", "İstambul", !WINDOWS},
        {"İ", "i", false},
        {"İ", "İ", true},
        {"i?", "İ", !WINDOWS},
        // Ill-formed bytes read as U+FFFD, one per maximal ill-formed run.
        {"?", "\xff", true},
        {"??", "\xff\xfe", true},
        {"?", "\xe2\x82", true},
        {"*.txt", "\xff.TXT", true},
        {"\xfe*", "\xff.txt", true},
        {"a", "\xc3", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(std::string(caso.padrao) + " ~ " + caso.texto);
        const auto padroes = dividir_padroes({caso.padrao});
        ASSERT_EQ(padroes.size(), 1u);
        EXPECT_EQ(casar_padrao(padroes[0].caracteres, texto_para_casar(caso.texto)), caso.casa);
    }
}

TEST(CasarPadrao, CuringasNoMeioENasBordas) {
    // Patterns as the matcher receives them, already normalised.
    const struct {
        std::u32string padrao;
        std::u32string texto;
        bool casa;
    } casos[] = {
        {U"", U"", true},
        {U"", U"a", false},
        {U"*", U"", true},
        {U"**", U"", true},
        {U"**/", U"", true},
        {U"**/", U"a/b/", true},
        {U"?", U"", false},
        {U"?", U"/", false},
        {U"/", U"/", true},
        {U"a**b", U"ab", true},
        {U"a**b", U"ax/yb", true},
        {U"a*b", U"ax/yb", false},
        {U"a/**/b", U"a/b", true},
        {U"a/**/b", U"a/x/y/b", true},
        {U"a/**/b", U"a/xb", true},
        {U"a/**/b", U"ab", false},
        {U"*/x", U"a/b/x", false},
        {U"***/x", U"a/b/x", true},
        {U"****", U"a/b", true},
        {U"*a*", U"bab", true},
        {U"*a*", U"bbb", false},
        {U"a*", U"a/", false},
        {U"**/a/*", U"x/a/b", true},
        {U"**/a/*", U"x/a/b/c", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(utf8(caso.padrao) + " ~ " + utf8(caso.texto));
        EXPECT_EQ(casar_padrao(caso.padrao, caso.texto), caso.casa);
    }
}

// The matching rules read literally, one recursive step per rule; slow, but
// plain enough to check the matcher against on every short input.
bool casar_por_regras(std::u32string_view p, std::u32string_view t) {
    if (p.empty()) return t.empty();
    if (p.starts_with(U"**")) {
        const auto resto = p.substr(p.size() > 2 && p[2] == U'/' ? 3 : 2);
        for (std::size_t i = 0; i <= t.size(); ++i)
            if (casar_por_regras(resto, t.substr(i))) return true;
        return false;
    }
    if (p[0] == U'*') {
        for (std::size_t k = 0; k <= t.size(); ++k) {
            if (casar_por_regras(p.substr(1), t.substr(k))) return true;
            if (k < t.size() && t[k] == U'/') return false;
        }
        return false;
    }
    if (t.empty()) return false;
    if (p[0] == U'?' ? t[0] == U'/' : p[0] != t[0]) return false;
    return casar_por_regras(p.substr(1), t.substr(1));
}

std::vector<std::u32string> todas_as_palavras(std::u32string_view alfabeto, std::size_t maximo) {
    std::vector<std::u32string> palavras{U""};
    for (std::size_t inicio = 0; palavras.back().size() < maximo;) {
        const std::size_t fim = palavras.size();
        for (std::size_t i = inicio; i < fim; ++i)
            for (const char32_t c : alfabeto)
                palavras.push_back(palavras[i] + c);
        inicio = fim;
    }
    return palavras;
}

TEST(CasarPadrao, ConcordaComAsRegrasEmTodaEntradaCurta) {
    const auto padroes = todas_as_palavras(U"a*?/", 5);
    const auto textos = todas_as_palavras(U"ab/", 5);
    for (const auto& p : padroes)
        for (const auto& t : textos)
            ASSERT_EQ(casar_padrao(p, t), casar_por_regras(p, t)) << utf8(p) << " ~ " << utf8(t);
}

TEST(CasarPadrao, EstrelasEmSerieNaoExplodem) {
    const std::u32string longo(20000, U'a');
    EXPECT_FALSE(casar_padrao(U"*a*a*a*a*a*a*b", longo));
    EXPECT_TRUE(casar_padrao(U"*a*a*a*a*a*a*b", longo + U"b"));
    EXPECT_FALSE(casar_padrao(U"**a**a**a**a**a**a**b", longo));

    std::u32string caminho;
    for (int i = 0; i < 5000; ++i)
        caminho += U"a/";
    EXPECT_FALSE(casar_padrao(U"**/a/**/a/**/a/**/a/*b", caminho + U"a"));
    EXPECT_TRUE(casar_padrao(U"**/a/**/a/**/a/**/a/*b", caminho + U"ab"));
}

TEST(CasaAlgum, NomeOuCaminhoConformeOPadrao) {
    const auto padroes = dividir_padroes({"node_modules; /Logs/", "docs/*.pdf"});
    const struct {
        const char* nome;
        const char* relativo;
        bool casa;
    } casos[] = {
        {"node_modules", "node_modules", true},
        {"node_modules", "src/web/node_modules", true},
        {"LOGS", "a/b/LOGS", true},
        {"a.pdf", "docs/a.pdf", true},
        {"a.pdf", "x/Docs/A.PDF", true},
        // A name pattern never sees the folders above the entry.
        {"a.txt", "node_modules/a.txt", false},
        // A path pattern never sees the name alone.
        {"a.pdf", "outra/a.pdf", false},
        {"docs", "docs", false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.relativo);
        EXPECT_EQ(casa_algum(padroes, caso.nome, caso.relativo), caso.casa);
    }
    EXPECT_FALSE(casa_algum({}, "qualquer", "qualquer"));
}

// A Turkish default locale would turn "I" into a dotless "ı": on Linux the
// default of ICU, on Windows the thread's locale.
TEST(CasaAlgum, LocalePadraoDoProcessoNaoMudaAsMinusculas) {
#ifdef _WIN32
    const LCID anterior = ::GetThreadLocale();
    ASSERT_TRUE(::SetThreadLocale(
        MAKELCID(MAKELANGID(LANG_TURKISH, SUBLANG_TURKISH_TURKEY), SORT_DEFAULT)));
#else
    const icu::Locale anterior = icu::Locale::getDefault();
    UErrorCode erro = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("tr", "TR"), erro);
    ASSERT_TRUE(U_SUCCESS(erro));
#endif
    const auto padroes = dividir_padroes({"INFO.TXT"});
    const bool casa = casa_algum(padroes, "info.txt", "info.txt");
    const std::u32string texto = texto_para_casar("I");
#ifdef _WIN32
    ::SetThreadLocale(anterior);
#else
    icu::Locale::setDefault(anterior, erro);
#endif
    EXPECT_TRUE(casa);
    EXPECT_EQ(utf8(texto), "i");
}

}  // namespace
}  // namespace motor
