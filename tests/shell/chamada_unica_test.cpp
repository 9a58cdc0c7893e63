// Whatever a call does on its way, its transport sends exactly one answer.
#include "lib/chamada_unica.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/aplicacao_falsa.h"

namespace velkora {
namespace {

// Three ways a service can break the one-answer rule; ServicosFalhos acts out one of them on each
// call.
enum class Falha { responde_e_lanca, lanca_sem_responder, responde_duas_vezes };

class ServicosFalhos final : public Servicos {
  public:
    explicit ServicosFalhos(Falha falha) : falha_(falha) {}
    void chamar(std::string_view, const vjson::Valor&, Responder responder) override {
        // Two of the three cases answer here, so what follows, a second answer or an exception,
        // meets a responder that was already used.
        if (falha_ != Falha::lanca_sem_responder) responder(vjson::Documento("primeira"));
        if (falha_ == Falha::responde_duas_vezes) responder(vjson::Documento("segunda"));
        if (falha_ != Falha::responde_duas_vezes) throw std::runtime_error("argumento estranho");
    }

  private:
    Falha falha_;
};

// Runs one call and returns the answers in arrival order. Collecting them in a vector, not a
// single string, is what makes a second answer visible as an extra element.
std::vector<std::string> chamar(Servicos& servicos, std::string_view nome) {
    const App app = std::make_shared<AplicacaoFalsa>();
    const Despachante despachante{{{"comando_que_lanca", Execucao::sincrona,
                                    [](const App&, const vjson::Valor& a) -> Resposta {
                                        // The arguments are an empty object, so `at` throws on the
                                        // absent key before any answer exists.
                                        return vjson::Documento(a.at("ausente").get<std::string>());
                                    }}}};
    std::vector<std::string> respostas;
    atender_uma_vez(app, despachante, servicos, Chamador{"main", true}, nome,
                    vjson::Valor::object(),
                    [&](std::string r) { respostas.push_back(std::move(r)); });
    return respostas;
}

TEST(ChamadaUnica, UmaSoRespostaMesmoComExcecao) {
    const std::string falhou = R"({"erro":"a tarefa falhou: argumento estranho"})";
    struct Caso {
        Falha falha;
        std::vector<std::string> respostas;
    };
    // The first answer wins: an exception or second answer after it leaves no trace. An exception
    // with no answer before it becomes the error text.
    for (const auto& c : {
             Caso{Falha::responde_e_lanca, {R"({"ok":"primeira"})"}},
             Caso{Falha::lanca_sem_responder, {falhou}},
             Caso{Falha::responde_duas_vezes, {R"({"ok":"primeira"})"}},
         }) {
        ServicosFalhos servicos(c.falha);
        EXPECT_EQ(chamar(servicos, "plugin:window|close"), c.respostas)
            << static_cast<int>(c.falha);
    }
    // These services would answer "primeira", so the error expected below can only come from the
    // command itself.
    ServicosFalhos servicos(Falha::responde_e_lanca);
    const auto respostas = chamar(servicos, "comando_que_lanca");
    ASSERT_EQ(respostas.size(), 1u);
    EXPECT_TRUE(respostas[0].starts_with(R"({"erro":)")) << respostas[0];
}

}  // namespace
}  // namespace velkora
