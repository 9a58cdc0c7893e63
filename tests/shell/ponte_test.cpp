#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/aplicacao_falsa.h"
#include "embutido.h"
#include "lib/ponte.h"

namespace velkora {
namespace {

// Records the name of each call that gets through to the services and answers at once, so a test
// can tell a refusal from a call that was carried out.
class ServicosGravados final : public Servicos {
  public:
    std::vector<std::string> chamados;
    void chamar(std::string_view nome, const vjson::Valor&, Responder responder) override {
        chamados.emplace_back(nome);
        responder(vjson::Documento("feito"));
    }
};

// Everything one routed call needs, kept together so that servicos.chamados adds up over the calls
// of a test.
struct Rota {
    App app = std::make_shared<AplicacaoFalsa>();
    ServicosGravados servicos;
    Despachante despachante{
        {{"comando_teste", Execucao::sincrona, [](const App&, const vjson::Valor& a) -> Resposta {
              // Echoes x from the arguments, so the reply {"ok":5} proves that the arguments
              // reached the command. The default 0 would show that they had not.
              return vjson::Documento(a.value("x", 0));
          }}}};

    std::vector<std::string> chamar(std::string_view nome, Chamador chamador = {"main", true}) {
        std::vector<std::string> respostas;
        // The callback writes to a local vector by reference, so every reply must arrive before
        // this function returns. That holds here because the command is synchronous and the
        // services answer inside chamar.
        atender_chamada(app, despachante, servicos, chamador, nome, vjson::Valor{{"x", 5}},
                        [&](std::string r) { respostas.push_back(std::move(r)); });
        return respostas;
    }
};

TEST(Ponte, CadaChamadaVaiAUmLugarEResponderUmaVez) {
    Rota r;
    EXPECT_EQ(r.chamar("comando_teste"), std::vector<std::string>{R"({"ok":5})"});
    // The same command answers a caller with other values, whereas the window service below
    // refuses the caller "outra".
    EXPECT_EQ(r.chamar("comando_teste", {"outra", false}), std::vector<std::string>{R"({"ok":5})"});
    EXPECT_EQ(r.chamar("nenhum"),
              std::vector<std::string>{R"({"erro":"command nenhum not found"})"});
    EXPECT_EQ(r.chamar("plugin:window|close"), std::vector<std::string>{R"({"ok":"feito"})"});
    EXPECT_EQ(r.chamar("plugin:window|set_title"),
              std::vector<std::string>{
                  R"({"erro":"Command plugin:window|set_title not allowed by ACL"})"});
    EXPECT_EQ(
        r.chamar("plugin:window|close", {"outra", true}),
        std::vector<std::string>{R"({"erro":"Command plugin:window|close not allowed by ACL"})"});
    // Refused calls never reach the services.
    EXPECT_EQ(r.servicos.chamados, std::vector<std::string>{"plugin:window|close"});
}

TEST(Ponte, ChamadaDaJanela) {
    // The key caminho is given twice on purpose: the last value wins, so "/y" is expected.
    auto c = ler_chamada(R"({"cmd":"criar_pasta","args":{"caminho":"/x","caminho":"/y"}})");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nome, "criar_pasta");
    EXPECT_EQ(c->argumentos, (vjson::Valor{{"caminho", "/y"}}));
    // Missing args still yield an object, so code that looks up keys in the arguments need not
    // handle null.
    auto sem_args = ler_chamada(R"({"cmd":"janela_pronta"})");
    ASSERT_TRUE(sem_args);
    EXPECT_TRUE(sem_args->argumentos.is_object());
    // No cmd, a cmd that is not a string and broken JSON all give an empty result; none of them
    // throws.
    EXPECT_FALSE(ler_chamada(R"({"args":{}})"));
    EXPECT_FALSE(ler_chamada(R"({"cmd":3})"));
    EXPECT_FALSE(ler_chamada("{"));
}

TEST(Ponte, ServicoDoAplicativo) {
    auto contexto = ler_contexto(texto_configuracao(), tabela_paginas());
    ASSERT_TRUE(contexto);
    EXPECT_EQ(escrever_resposta(*servico_app(*contexto, "plugin:app|version")),
              R"({"ok":"1.0.0"})");
    EXPECT_EQ(escrever_resposta(*servico_app(*contexto, "plugin:app|name")),
              R"({"ok":"velkora-copy"})");
    EXPECT_EQ(escrever_resposta(*servico_app(*contexto, "plugin:app|identifier")),
              R"({"ok":"com.quorvex.velkoracopy"})");
    // An unknown name gives no value at all, so a caller must test the result before dereferencing
    // it as the lines above do.
    EXPECT_EQ(servico_app(*contexto, "plugin:app|bundle_type"), std::nullopt);
}

// Services the shell carries out: one that throws, one that answers twice and
// one that lets the call go without answering each give the call one reply.
class ServicosFalhos final : public Servicos {
  public:
    void chamar(std::string_view nome, const vjson::Valor& argumentos,
                Responder responder) override {
        // With titulo sent as the number 5, value throws while the argument is being built, so
        // responder is not called on this path.
        if (nome == "plugin:window|close") {
            // A page argument of the wrong type, read as a service may read it.
            responder(vjson::Documento(argumentos.value("titulo", std::string())));
        } else if (nome == "plugin:window|minimize") {
            responder(vjson::Documento(1));
            responder(vjson::Documento(2));
        }
    }
};

TEST(Ponte, ServicoQueFalhaRespondeUmaVez) {
    App app = std::make_shared<AplicacaoFalsa>();
    ServicosFalhos servicos;
    // With no commands registered, no reply in this test can come from the dispatcher.
    const Despachante despachante{{}};
    const auto chamar = [&](std::string_view nome) {
        std::vector<std::string> respostas;
        atender_chamada(app, despachante, servicos, {"main", true}, nome,
                        vjson::Valor{{"titulo", 5}},
                        [&](std::string r) { respostas.push_back(std::move(r)); });
        return respostas;
    };
    EXPECT_EQ(
        chamar("plugin:window|close"),
        std::vector<std::string>{
            R"({"erro":"a tarefa falhou: [json.exception.type_error.302] type must be string, but is number"})"});
    // The first answer is kept and the second is dropped.
    EXPECT_EQ(chamar("plugin:window|minimize"), std::vector<std::string>{R"({"ok":1})"});
    // ServicosFalhos has no branch for this name, so chamar returns with responder unused and the
    // caller still gets an error.
    EXPECT_EQ(chamar("plugin:window|maximize"),
              std::vector<std::string>{R"({"erro":"o comando terminou sem resposta"})"});
}

}  // namespace
}  // namespace velkora
