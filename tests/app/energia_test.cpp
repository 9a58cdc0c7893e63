// The power action goes through the launcher it is given; here one that only
// records, since the system's would switch the machine off.
#include "copias/energia.h"

#include <gtest/gtest.h>

#include "app/aplicacao_falsa.h"

namespace velkora {
namespace {

// Checks how the command turns its `acao` argument into a call on a launcher. The recording
// launcher notes each action before it answers with `falha`, so failed launches are counted too.
// The test first passes the launcher directly, then registers it in the application and goes
// through the command table.
class LancadorGravado final : public LancadorEnergia {
  public:
    std::optional<std::string> lancar(AcaoEnergia acao) override {
        acoes.push_back(acao);
        return falha;
    }

    std::vector<AcaoEnergia> acoes;
    std::optional<std::string> falha;
};

TEST(AcaoEnergia, SoAsDuasAcoesPeloLancador) {
    auto app = std::make_shared<AplicacaoFalsa>();
    auto lancador = std::make_shared<LancadorGravado>();
    // Folds both outcomes into one string: the JSON of a success, which is "null", or the error's
    // text.
    const auto comando = [&](const vjson::Valor& args) {
        const auto r = acao_energia(app, *lancador, args);
        return r ? r->dump() : r.erro().texto;
    };
    EXPECT_EQ(comando({{"acao", "suspender"}}), "null");
    EXPECT_EQ(comando({{"acao", "desligar"}}), "null");
    for (const char* outra : {"Suspender", "desligar ", "reiniciar", ""})
        EXPECT_EQ(comando({{"acao", outra}}), "ação desconhecida") << outra;
    EXPECT_EQ(comando({{"acao", 1}}),
              "invalid args `acao` for command `acao_energia`: invalid type: integer `1`, expected "
              "a string");
    // The five refused arguments left no trace here: they were turned down before the launcher.
    EXPECT_EQ(lancador->acoes,
              (std::vector<AcaoEnergia>{AcaoEnergia::suspender, AcaoEnergia::desligar}));

    lancador->falha = "No such file or directory (os error 2)";
    EXPECT_EQ(comando({{"acao", "desligar"}}), "No such file or directory (os error 2)");

    // Reached through the shared state the program registers.
    const auto tabela = comandos_energia();
    ASSERT_EQ(tabela.size(), 1u);
    EXPECT_EQ(tabela[0].nome, "acao_energia");
    EXPECT_EQ(tabela[0].executar(app, {{"acao", "suspender"}}).erro().texto,
              "estado não registrado");
    app->registrar<LancadorEnergia>(lancador);
    // Without the reset the launcher would still answer with the earlier failure.
    lancador->falha.reset();
    EXPECT_TRUE(tabela[0].executar(app, {{"acao", "suspender"}}));
    // Two accepted actions, the failed one and this last one; the call made before registration
    // adds none.
    EXPECT_EQ(lancador->acoes.size(), 4u);
}

}  // namespace
}  // namespace velkora
