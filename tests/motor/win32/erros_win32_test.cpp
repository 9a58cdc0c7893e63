/*
 * Checks the texts the Windows layer gives for its error codes: a few codes have wording of their
 * own, also in HRESULT form, and others print their number followed by the system's message. A
 * local helper asks FormatMessageW for that message, so the expected text follows the language of
 * the machine. The fixture tests then reach the same texts through Arquivo::abrir, first with
 * injected failures and then with paths that really are absent.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "motor/win/erros.h"
#include "motor/win/injecao.h"
#include "motor/win/win.h"
#include "temporario_teste.h"

namespace motor {
namespace {

struct CasoTexto {
    int codigo;
    const char* texto;
};

TEST(TextoErroWindows, CincoCodigosComTextoProprio) {
    const CasoTexto casos[] = {
        {2, "arquivo não encontrado"},
        {3, "caminho não encontrado"},
        {5, "acesso negado"},
        {32, "acesso negado (arquivo em uso por outro processo)"},
        {112, "sem espaço no destino"},
        // The same failures in their HRESULT form.
        {static_cast<int>(0x80070005u), "acesso negado"},
        {static_cast<int>(0x80070020u), "acesso negado (arquivo em uso por outro processo)"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(texto_erro_windows({c.codigo}), c.texto) << c.codigo;
}

// Returns the system's text for a code in UTF-8, or an empty string when the system has none:
// FormatMessageW then answers 0 and n, not the pointer, decides what is copied.
std::string mensagem(DWORD valor) {
    wchar_t* texto = nullptr;
    const DWORD n = ::FormatMessageW(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, valor, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    std::wstring largo = n == 0 ? std::wstring() : std::wstring(texto, n);
    // FORMAT_MESSAGE_ALLOCATE_BUFFER hands over memory from LocalAlloc, so it is freed here, after
    // the copy into largo.
    if (texto != nullptr) ::LocalFree(texto);
    while (!largo.empty() &&
           (largo.back() == L' ' || (largo.back() >= L'\t' && largo.back() <= L'\r')))
        largo.pop_back();
    // The first call only measures. With an empty text the length 0 makes it answer 0, and r is
    // then built with no bytes.
    const int bytes = ::WideCharToMultiByte(
        CP_UTF8, 0, largo.data(), static_cast<int>(largo.size()), nullptr, 0, nullptr, nullptr);
    std::string r(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, largo.data(), static_cast<int>(largo.size()), r.data(), bytes,
                          nullptr, nullptr);
    return r;
}

TEST(TextoErroWindows, OutrosCodigosComOTextoDoSistema) {
    const std::string ja_existe = texto_erro_windows({183});
    EXPECT_TRUE(ja_existe.starts_with("erro do Windows 183: ")) << ja_existe;
    // 183 is 0xB7, so 0x800700B7 is the same failure as an HRESULT; it serves where the plain
    // number has no text.
    const std::string sistema = mensagem(183).empty() ? mensagem(0x800700B7) : mensagem(183);
    EXPECT_EQ(ja_existe, "erro do Windows 183: " + sistema);
    EXPECT_FALSE(sistema.empty());
    // Nothing at the end but the text: no line break, no blank.
    EXPECT_NE(ja_existe.back(), '\n');
    EXPECT_NE(ja_existe.back(), ' ');

    EXPECT_TRUE(texto_erro_windows({0}).starts_with("erro do Windows 0: "));
    // A value that is no Win32 code prints whole, as an unsigned number.
    EXPECT_TRUE(texto_erro_windows({static_cast<int>(0x80004005u)})
                    .starts_with("erro do Windows 2147500037: "));
    EXPECT_EQ(mensagem_sistema(183), sistema + " (os error 183)");
}

class FalhasInjetadas : public teste::PastaTemporaria {};

// The tests name the layer's kinds; the layer fails with the Windows codes of each.
TEST_F(FalhasInjetadas, TiposViramCodigosDoWindows) {
    using injecao::Erro;
    const struct {
        Erro erro;
        const char* texto;
    } casos[] = {
        {Erro::acesso_negado, "acesso negado"},
        {Erro::sem_espaco, "sem espaço no destino"},
        {Erro::nao_encontrado, "arquivo não encontrado"},
        {Erro::em_uso, "acesso negado (arquivo em uso por outro processo)"},
    };
    const std::string arquivo = criar("a.txt", "x");
    for (const auto& c : casos) {
        // Each case starts without the rule of the one before, so the open can only meet its own
        // error.
        injecao::limpar();
        injecao::falhar({.operacao = "abrir", .erro = c.erro});
        auto aberto = Arquivo::abrir(arquivo, {});
        ASSERT_FALSE(aberto);
        EXPECT_EQ(texto_erro_windows(aberto.erro()), c.texto);
    }
}

TEST_F(FalhasInjetadas, ArquivoAusenteEPastaAusente) {
    auto sem_arquivo = Arquivo::abrir(caminho("nao_ha.txt"), {});
    ASSERT_FALSE(sem_arquivo);
    EXPECT_EQ(texto_erro_windows(sem_arquivo.erro()), "arquivo não encontrado");
    // Here the parent folder is what is absent, which Windows reports as 3 and not as 2.
    auto sem_pasta = Arquivo::abrir(caminho("nao_ha/a.txt"), {});
    ASSERT_FALSE(sem_pasta);
    EXPECT_EQ(texto_erro_windows(sem_pasta.erro()), "caminho não encontrado");
}

}  // namespace
}  // namespace motor
