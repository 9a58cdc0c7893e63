#include "pasta_dados.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/mensagens_sistema.h"
#include "app/variaveis_teste.h"
#include "motor/win/erros.h"
#include "pasta_temporaria.h"

namespace {

// Windows keeps no permission bits on a folder, and reads only APPDATA: without
// it, the profile's own folder, which no test may touch.
#ifdef _WIN32
constexpr bool SO_APPDATA = true;
#else
constexpr bool SO_APPDATA = false;
#endif

// Points the environment of this test at its own folder and puts it back after.
class PastaDadosTeste : public ::testing::Test {
  protected:
    static unsigned modo(const std::string& caminho) {
        struct stat st {};
        return stat(caminho.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
    }

    PastaTemporaria raiz_;
    velkora::teste::VariaveisSalvas variaveis_{"APPDATA", "XDG_CONFIG_HOME", "HOME"};
};

TEST_F(PastaDadosTeste, OrdemDasVariaveis) {
    const struct {
        std::string appdata, xdg, home;
        std::string esperado;
    } casos[] = {
        {raiz_ / "ad", raiz_ / "xdg", raiz_ / "casa", raiz_ / "ad/VelkoraCopy"},
        {"", raiz_ / "xdg", raiz_ / "casa", raiz_ / "xdg/VelkoraCopy"},
        {"", "", raiz_ / "casa", raiz_ / "casa/.config/VelkoraCopy"},
        // A relative value counts as unset, as for every other user folder.
        {"", "relativo", raiz_ / "casa", raiz_ / "casa/.config/VelkoraCopy"},
        {"relativo", raiz_ / "xdg", raiz_ / "casa", raiz_ / "xdg/VelkoraCopy"},
    };
    for (const auto& c : casos) {
        if (SO_APPDATA && !std::filesystem::path(c.appdata).is_absolute()) continue;
        setenv("APPDATA", c.appdata.c_str(), 1);
        setenv("XDG_CONFIG_HOME", c.xdg.c_str(), 1);
        setenv("HOME", c.home.c_str(), 1);
        const auto p = pasta_dados();
        EXPECT_EQ(p.caminho, c.esperado) << p.erro;
        if (!SO_APPDATA) {
            EXPECT_EQ(modo(c.esperado), 0700u);
        }
    }
}

TEST_F(PastaDadosTeste, SubpastaCriadaComOsPais) {
    setenv("APPDATA", (raiz_ / "a/b").c_str(), 1);
    const auto p = pasta_dados("tarefas");
    ASSERT_EQ(p.caminho, raiz_ / "a/b/VelkoraCopy/tarefas") << p.erro;
    if (!SO_APPDATA) {
        EXPECT_EQ(modo(raiz_ / "a"), 0700u);
        EXPECT_EQ(modo(*p.caminho), 0700u);
    }
    EXPECT_EQ(pasta_dados("tarefas").caminho, p.caminho);
}

TEST_F(PastaDadosTeste, Falhas) {
    std::ofstream(raiz_ / "arquivo") << "x";
    setenv("APPDATA", (raiz_ / "arquivo").c_str(), 1);
    const auto p = pasta_dados();
    EXPECT_FALSE(p.caminho);
#ifdef _WIN32
    EXPECT_EQ(p.erro,
              velkora::teste::mensagem_do_sistema(ENOTDIR, motor::ERRO_CAMINHO_NAO_ENCONTRADO));
#else
    EXPECT_EQ(p.erro, motor::mensagem_sistema(ENOTDIR));
    EXPECT_EQ(p.erro, "Not a directory (os error 20)");
#endif
}

}  // namespace
