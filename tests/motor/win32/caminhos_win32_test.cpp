/*
 * Checks how Windows paths are made absolute, shown, split, joined and converted between UTF-16
 * and the byte strings used elsewhere. The first tests compare tables of inputs with exact
 * results; the later ones use the real system, with a file whose name is malformed UTF-16 and with
 * the drives present. The thread through them is that a path in the long form is taken literally,
 * and that a name read from a folder must lead back to the same file.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "motor/win/caminhos.h"
#include "motor/unidade.h"
#include "motor/win/win.h"
#include "motor/win/win32/utf16.h"
#include "temporario_teste.h"

namespace motor {
namespace {

struct CasoLongo {
    const char* entrada;
    const char* esperado;
};

// Plain paths are normalised before the prefix goes on: slashes turn round, dot segments are
// resolved and a trailing separator goes, except at a drive root. Thus C:\Dados\.\fotos\..\musica
// loses "." and "fotos\..". A path already prefixed comes back untouched, even with a slash or a
// trailing backslash.
TEST(CaminhoLongoWindows, FormasDeUnidadeCompartilhamentoELongas) {
    const CasoLongo casos[] = {
        {R"(C:\Dados\)", R"(\\?\C:\Dados)"},
        {R"(C:\)", R"(\\?\C:\)"},
        {R"(C:/Dados/fotos/)", R"(\\?\C:\Dados\fotos)"},
        {R"(C:\Dados\.\fotos\..\musica)", R"(\\?\C:\Dados\musica)"},
        {R"(\\srv\pub\)", R"(\\?\UNC\srv\pub)"},
        {R"(\\srv\pub\docs\a.txt)", R"(\\?\UNC\srv\pub\docs\a.txt)"},
        {R"(\\?\C:\x\)", R"(\\?\C:\x\)"},
        {R"(\\?\C:\)", R"(\\?\C:\)"},
        {R"(\\?\UNC\srv\pub\)", R"(\\?\UNC\srv\pub\)"},
        {R"(\\?\C:\a/b)", R"(\\?\C:\a/b)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.entrada);
        auto longo = caminho_longo(c.entrada);
        ASSERT_TRUE(longo);
        EXPECT_EQ(*longo, c.esperado);
        // Converting twice must change nothing, so callers may pass a path that is already long.
        auto de_novo = caminho_longo(*longo);
        ASSERT_TRUE(de_novo);
        EXPECT_EQ(*de_novo, *longo);
    }
}

TEST(CaminhoLongoWindows, RelativoPelaPastaAtualEVazio) {
    auto atual = pasta_atual();
    ASSERT_TRUE(atual);
    auto longo = caminho_longo(R"(relatorios\a.txt)");
    ASSERT_TRUE(longo);
    // Plain concatenation, so this expects a current folder on a lettered drive, below its root.
    EXPECT_EQ(*longo, R"(\\?\)" + *atual + R"(\relatorios\a.txt)");

    // An empty path is an error, not another way to name the current folder.
    auto vazio = caminho_longo("");
    ASSERT_FALSE(vazio);
    EXPECT_EQ(vazio.erro().mensagem, "cannot make an empty path absolute");
}

struct CasoExibicao {
    const char* longo;
    const char* exibido;
};

// The UNC marker is matched in capitals only: the lower-case one loses just the four-character
// prefix and does not become a share path.
TEST(CaminhoExibicaoWindows, TiraOPrefixoLongo) {
    const CasoExibicao casos[] = {
        {R"(\\?\UNC\srv\pub\a)", R"(\\srv\pub\a)"},
        {R"(\\?\C:\Dados)", R"(C:\Dados)"},
        {R"(C:\x)", R"(C:\x)"},
        {R"(\\?\unc\srv\a)", R"(unc\srv\a)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(caminho_exibicao(c.longo), c.exibido) << c.longo;
}

struct CasoPartes {
    const char* caminho;
    const char* pai;
    const char* nome;
};

// A drive root or a bare share has neither parent nor name, so climbing stops there. The parent of
// a top-level entry keeps the root's backslash. Under the long prefix a slash is part of the name,
// so "a/b" stays whole, whereas C:/a/b splits.
TEST(PartesDoCaminhoWindows, PaiENomeNaoSobemAcimaDaRaiz) {
    const CasoPartes casos[] = {
        {R"(\\?\C:\a\b.txt)", R"(\\?\C:\a)", "b.txt"},
        {R"(\\?\C:\a)", R"(\\?\C:\)", "a"},
        {R"(\\?\C:\)", "", ""},
        {R"(\\?\UNC\srv\pub\x\y)", R"(\\?\UNC\srv\pub\x)", "y"},
        {R"(\\?\UNC\srv\pub\x)", R"(\\?\UNC\srv\pub\)", "x"},
        {R"(\\?\UNC\srv\pub)", "", ""},
        {R"(\\?\C:\a/b)", R"(\\?\C:\)", "a/b"},
        {R"(C:\a\b\)", R"(C:\a)", "b"},
        {R"(C:/a/b)", R"(C:/a)", "b"},
        {"nome", "", "nome"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caminho);
        EXPECT_EQ(pasta_pai(c.caminho), c.pai);
        EXPECT_EQ(nome_final(c.caminho), c.nome);
    }
    // The separator is added only where the folder does not already end in one.
    EXPECT_EQ(juntar(R"(\\?\C:\)", "a"), R"(\\?\C:\a)");
    EXPECT_EQ(juntar(R"(\\?\C:\x)", "a"), R"(\\?\C:\x\a)");
}

// A lone surrogate has no valid UTF-8 form, yet must survive the round trip; a low one followed by
// a high one is no pair either. Literals are split before "b" because a hex escape would swallow
// it as another digit.
TEST(Utf16Windows, UnidadesSoltasIdaEVoltaSemPerda) {
    const std::wstring casos[] = {
        L"simples",
        L"acentua\u00e7\u00e3o",
        L"\U0001F600 par",
        std::wstring(L"solto \xD800 alto"),
        std::wstring(L"solto \xDC00 baixo"),
        std::wstring(L"\xDC00\xD800 invertidos"),
    };
    for (const auto& c : casos) {
        const std::string wtf8 = win32::de_utf16(c);
        EXPECT_EQ(win32::para_utf16(wtf8), c);
    }
    // A name that is not well-formed reads with U+FFFD where a user sees it.
    EXPECT_EQ(caminho_exibicao(win32::de_utf16(std::wstring(L"a\xD800"
                                                            L"b"))),
              "a\xEF\xBF\xBD"
              "b");
    // Bytes that are not WTF-8 at all come out as U+FFFD for the system.
    EXPECT_EQ(win32::para_utf16("a\xFF"
                                "b"),
              std::wstring(L"a\xFFFD"
                           L"b"));
}

class NomesMalFormados : public teste::PastaTemporaria {};

TEST_F(NomesMalFormados, ListadoAbertoERenomeadoComOMesmoNome) {
    auto pasta = caminho_longo(raiz_);
    ASSERT_TRUE(pasta);
    const std::wstring nome_largo = std::wstring(L"meio \xD83D solto.txt");
    const std::wstring completo = win32::para_utf16(*pasta) + L"\\" + nome_largo;
    // Created through the system call itself, so the name on disk does not depend on the
    // conversions under test for its last part.
    HANDLE h = ::CreateFileW(completo.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        GTEST_SKIP() << "o sistema de arquivos recusa nomes com UTF-16 mal formado (erro "
                     << ::GetLastError() << ")";
    }
    ::CloseHandle(h);

    auto listagem = ListagemPasta::abrir(*pasta);
    ASSERT_TRUE(listagem);
    std::optional<EntradaPasta> achada;
    // Runs the listing to its end and keeps the last regular file; the test created just one.
    while (auto e = listagem->proxima())
        if (e->tipo == TipoEntrada::arquivo) achada = e;
    ASSERT_TRUE(achada);
    // A file system may accept the name yet store another, which would leave nothing to test here.
    if (win32::para_utf16(achada->nome) != nome_largo) {
        GTEST_SKIP() << "o sistema de arquivos não guarda a unidade solta do nome";
    }
    const Caminho original = juntar(*pasta, achada->nome);
    auto aberto = Arquivo::abrir(original, {.ler = true, .escrever = true});
    ASSERT_TRUE(aberto) << aberto.erro().codigo;
    // The new name carries a lone low surrogate, so renaming is tried with the other half as well.
    const Caminho outro = juntar(*pasta, win32::de_utf16(std::wstring(L"outro \xDFFF.txt")));
    ASSERT_TRUE(aberto->renomear_sem_substituir(outro));
    aberto->fechar();
    EXPECT_TRUE(ler_informacao(outro, Links::nao_seguir));
    EXPECT_FALSE(ler_informacao(original, Links::nao_seguir));
}

TEST(RaizVolumeWindows, UnidadeDeLetraECompartilhamento) {
    auto atual = pasta_atual();
    ASSERT_TRUE(atual);
    const std::string letra = atual->substr(0, 2);
    // The tail does not exist, so the root must be found from the part that does.
    auto raiz = raiz_volume(*atual + R"(\nao\existe\ainda)");
    ASSERT_TRUE(raiz);
    // Searches instead of comparing whole strings, which allows for a prefix before the letter.
    EXPECT_NE(raiz->find(letra + "\\"), std::string::npos) << *raiz;

    // A letter with no volume behind it: nothing up to the root exists.
    const DWORD letras = ::GetLogicalDrives();
    // Bit 0 of the mask is A, so this goes from Z down to D and tests the first free letter: with
    // Z taken and Y free, i is 24 and the path is Y:\dados\x. With none free, nothing is checked.
    for (int i = 25; i >= 3; --i) {
        if ((letras & (1u << i)) != 0) continue;
        const std::string ausente = std::string(1, static_cast<char>('A' + i)) + R"(:\dados\x)";
        EXPECT_FALSE(raiz_volume(ausente)) << ausente;
        EXPECT_EQ(tipo_unidade(ausente), TipoUnidade::Desconhecido) << ausente;
        break;
    }
}

}  // namespace
}  // namespace motor
