// aplicar_integracao as the dispatcher runs it: its arguments read before
// anything changes, then the switches applied.
#include <gtest/gtest.h>

#include "app/aplicacao_falsa.h"
#include "app/integracao_ambiente.h"
#include "integracao/comandos.h"

namespace velkora::integracao::teste {
namespace {

// Runs `aplicar_integracao` from the command table with JSON text, then looks at the reply, the
// fake tray and the files on disk. `SetUp` registers `estado_` with the fake application and
// points it at `bandeja_`, so the fixture sees what the command changes. Each test sends several
// calls to the same state, so results build up from one call to the next.
class ComandoAplicar : public AmbienteIntegracao {
  protected:
    void SetUp() override {
        AmbienteIntegracao::SetUp();
        app_->registrar(estado_);
        bandeja_.ligar(*estado_);
    }

    Resposta chamar(const char* argumentos) {
        return comandos_integracao()[0].executar(app_, vjson::Valor::parse(argumentos));
    }

    std::shared_ptr<AplicacaoFalsa> app_ = std::make_shared<AplicacaoFalsa>();
    std::shared_ptr<EstadoIntegracao> estado_ = std::make_shared<EstadoIntegracao>();
    BandejaFalsa bandeja_;
};

TEST_F(ComandoAplicar, ArgumentoErradoNaoMudaNada) {
    const auto invalido = [](const std::string& chave) {
        return "invalid args `" + chave + "` for command `aplicar_integracao`: ";
    };
    // `inicio` is only the start of the expected message. Several cases have a valid `menu` or
    // `bandeja` before the wrong key, so applying switches while reading would show in the checks
    // after the loop.
    const struct {
        const char* argumentos;
        std::string inicio;
    } casos[] = {
        {R"({})", chave_ausente("aplicar_integracao", "menu")},
        {R"({"menu":1,"bandeja":true,"iniciarWindows":true})", invalido("menu")},
        {R"({"menu":true,"bandeja":true})", chave_ausente("aplicar_integracao", "iniciarWindows")},
        {R"({"menu":true,"bandeja":"sim","iniciarWindows":true})", invalido("bandeja")},
        {R"({"menu":true,"bandeja":true,"iniciarWindows":true,"idioma":5})", invalido("idioma")},
    };
    for (const auto& c : casos) {
        auto r = chamar(c.argumentos);
        ASSERT_FALSE(r) << c.argumentos;
        EXPECT_TRUE(r.erro().texto.starts_with(c.inicio)) << r.erro().texto;
    }
    // Spells the message out in full, as the cases above take it from `chave_ausente`.
    EXPECT_EQ(chamar(R"({"bandeja":true,"iniciarWindows":true})").erro().texto,
              "command aplicar_integracao missing required key menu");
    EXPECT_FALSE(estado_->bandeja.load());
    EXPECT_EQ(bandeja_.abrir.texto, "Abrir o Velkora Copy");
    EXPECT_TRUE(bandeja_.icone.pedidos.empty());
    EXPECT_TRUE(arquivos().empty());
}

TEST_F(ComandoAplicar, IdiomaAusenteNuloOuDado) {
    // `arquivos` is the base version here, which counts the icon. So 7 is six menu entries and the
    // icon, 2 the start file and the icon, 8 all of them, and 1 the icon alone.
    const struct {
        const char* argumentos;
        const char* abrir;
        std::size_t arquivos;
    } casos[] = {
        // The entries, and from the first on the program's icon, which stays.
        {R"({"menu":true,"bandeja":true,"iniciarWindows":false,"idioma":"es"})",
         "Abrir Velkora Copy", 7},
        {R"({"menu":false,"bandeja":false,"iniciarWindows":true,"idioma":null})",
         "Abrir o Velkora Copy", 2},
        {R"({"menu":true,"bandeja":true,"iniciarWindows":true,"idioma":"en"})", "Open Velkora Copy",
         8},
        {R"({"menu":false,"bandeja":false,"iniciarWindows":false})", "Abrir o Velkora Copy", 1},
    };
    for (const auto& c : casos) {
        auto r = chamar(c.argumentos);
        ASSERT_TRUE(r) << r.erro().texto;
        // Success carries no data, just a JSON null.
        EXPECT_TRUE(r->is_null());
        EXPECT_EQ(bandeja_.abrir.texto, c.abrir) << c.argumentos;
        EXPECT_EQ(arquivos().size(), c.arquivos) << c.argumentos;
    }
    // One request per call, in the order of the cases.
    EXPECT_EQ(bandeja_.icone.pedidos, (std::vector<bool>{true, false, true, false}));
}

}  // namespace
}  // namespace velkora::integracao::teste
