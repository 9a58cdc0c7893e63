// The test run itself: whatever a test writes through the data folder, the
// home or an XDG folder lands in the run's own folder, never the user's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(AmbienteDosTestes, CasaXdgEAppdataNaPastaDaExecucao) {
#ifdef _WIN32
    GTEST_SKIP() << "o Wine põe no ambiente o perfil do seu prefixo (APPDATA, LOCALAPPDATA, "
                    "USERPROFILE), e o script de testes cria um prefixo novo a cada execução";
#endif
    for (const char* nome : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME",
                             "XDG_STATE_HOME", "XDG_RUNTIME_DIR", "APPDATA"}) {
        const char* valor = std::getenv(nome);
        ASSERT_NE(valor, nullptr) << nome;
        EXPECT_NE(std::string(valor).find("/ambiente-testes/"), std::string::npos)
            << nome << "=" << valor;
    }
}

}  // namespace
