/*
 * Checks the data folder command from its name to the JSON the page receives: servico_pastas
 * answers, escrever_resposta writes the text compared, and stat confirms that the folder was
 * really made. The cases run in one process and differ only in APPDATA, set just before each call,
 * so the service has to read the variable afresh every time.
 */
#include "lib/servico_pastas.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "app/variaveis_teste.h"
#include "lib/despachante.h"
#include "lib/permissoes.h"
#include "motor/win/erros.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

TEST(ServicoPastas, PastaDeDadosOuOMotivo) {
    PastaTemporaria raiz;
    teste::VariaveisSalvas variaveis{"APPDATA", "XDG_CONFIG_HOME", "HOME"};
    std::ofstream(raiz / "arquivo") << "x";
    const struct {
        std::string appdata;
        std::string esperado;
    } casos[] = {
        {raiz / "ad", R"({"ok":")" + (raiz / "ad/VelkoraCopy") + R"("})"},
        // Something that is not a folder stands where a parent should be.
        {raiz / "arquivo", R"({"erro":"não foi possível criar )" + (raiz / "arquivo/VelkoraCopy") +
                               ": " + motor::mensagem_sistema(ENOTDIR) + R"("})"},
    };
    for (const auto& c : casos) {
        setenv("APPDATA", c.appdata.c_str(), 1);
        const auto resposta = servico_pastas(SERVICO_PASTA_DADOS);
        ASSERT_TRUE(resposta);
        EXPECT_EQ(escrever_resposta(*resposta), c.esperado);
    }
    struct stat st {};
    EXPECT_EQ(stat((raiz / "ad/VelkoraCopy").c_str(), &st), 0);
    // Here nullopt means that the name is not one this service answers; from verificar_permissao
    // below it means that nothing is refused.
    EXPECT_EQ(servico_pastas("plugin:path|resolve_directory"), std::nullopt);
    EXPECT_EQ(verificar_permissao(SERVICO_PASTA_DADOS, "main", true), std::nullopt);
}

}  // namespace
}  // namespace velkora
