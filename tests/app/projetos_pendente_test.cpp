// The project of the command line, kept until the page takes it.
#include <gtest/gtest.h>

#include "projetos/pendente.h"

namespace velkora::projetos {
namespace {

TEST(ProjetoLinhaDeComando, PrimeiroProjetoComoEscrito) {
    const struct {
        std::vector<std::string> argumentos;
        std::optional<std::string> id;
    } casos[] = {
        {{"velkora", "--projeto", "p1"}, "p1"},
        {{"velkora", "--bandeja", "--projeto", "p1", "--projeto", "p2"}, "p1"},
        {{"velkora", "--projeto", "--copiar", "/a"}, "--copiar"},
        {{"velkora", "--copiar", "/a", "--projeto", ""}, ""},
        {{"velkora", "--projeto"}, std::nullopt},
        {{"velkora", "--Projeto", "p1"}, std::nullopt},
        {{"velkora"}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ler_projeto_linha_comando(c.argumentos), c.id)
            << ::testing::PrintToString(c.argumentos);
}

TEST(ProjetoPendente, CadaUmEntregueUmaVezEmOrdem) {
    ProjetoPendente pendente("p1");
    // Second starts' projects before the page took the pending one wait behind it.
    EXPECT_TRUE(pendente.guardar_se_nao_tomado("p2"));
    EXPECT_TRUE(pendente.guardar_se_nao_tomado("p3"));
    EXPECT_EQ(pendente.tomar(), "p1");
    // One still waits: a later one goes behind it rather than overtake it as an event.
    EXPECT_TRUE(pendente.guardar_se_nao_tomado("p4"));
    EXPECT_EQ(pendente.tomar(), "p2");
    EXPECT_EQ(pendente.tomar(), "p3");
    EXPECT_EQ(pendente.tomar(), "p4");
    EXPECT_EQ(pendente.tomar(), std::nullopt);
    // Afterwards the page hears of it as an event; nothing is kept.
    EXPECT_FALSE(pendente.guardar_se_nao_tomado("p5"));
    EXPECT_EQ(pendente.tomar(), std::nullopt);
    EXPECT_EQ(ProjetoPendente().tomar(), std::nullopt);
}

}  // namespace
}  // namespace velkora::projetos
