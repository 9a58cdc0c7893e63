/*
 * Checks that the data folder is found and created when APPDATA holds characters outside the ANSI
 * code page. The fixture points the variable at such a folder inside the temporary one, and the
 * test compares the layer's UTF-8 paths with it and then looks on disk through a wide path.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "motor/win/caminhos.h"
#include "motor/win/sistema.h"
#include "motor/win/win32/utf16.h"
#include "pasta_dados.h"
#include "temporario_teste.h"

namespace motor {
namespace {

// APPDATA set, for one test, to a folder whose name the ANSI code page cannot
// hold; put back as it was after it.
class PastaDadosWindows : public teste::PastaTemporaria {
  protected:
    void SetUp() override {
        teste::PastaTemporaria::SetUp();
        // Saved before the change; the optional keeps a variable that was not set apart from one
        // that was.
        if (const wchar_t* v = ::_wgetenv(L"APPDATA")) antiga_ = v;
        appdata_ = win32::para_utf16(raiz_) + L"\\Perfil \u65e5\u672c \u03a9\u00e7";
        ASSERT_EQ(::_wputenv_s(L"APPDATA", appdata_.c_str()), 0);
    }
    void TearDown() override {
        ::_wputenv_s(L"APPDATA", antiga_ ? antiga_->c_str() : L"");
        teste::PastaTemporaria::TearDown();
    }

    std::wstring appdata_;
    std::optional<std::wstring> antiga_;
};

TEST_F(PastaDadosWindows, PerfilForaDaPaginaDeCodigo) {
    const Caminho esperado = win32::de_utf16(appdata_);
    EXPECT_EQ(pasta_usuario(PastaUsuario::aplicativos), esperado);
    EXPECT_EQ(pasta_usuario(PastaUsuario::configuracao), esperado);

    const auto dados = pasta_dados("tarefas");
    ASSERT_TRUE(dados.caminho) << dados.erro;
    EXPECT_EQ(*dados.caminho, juntar(juntar(esperado, "VelkoraCopy"), "tarefas"));
    // The wide path bypasses the layer's own conversion, so a wrongly converted name cannot pass.
    EXPECT_TRUE(std::filesystem::is_directory(std::filesystem::path(appdata_) / L"VelkoraCopy" /
                                              L"tarefas"));
}

}  // namespace
}  // namespace motor
