#include "motor/win/injecao.h"

#include <gtest/gtest.h>

#include <string>

#include "motor/win/erros.h"
#include "motor/win/win.h"
#include "temporario_teste.h"

namespace motor {
namespace {

using injecao::Erro;

class FalhaInjetada : public teste::PastaTemporaria {};

// One rule, one kind, on every platform: each fails with its own code for
// the kind, and that code answers the kind's question and reads the same.
TEST_F(FalhaInjetada, CadaTipoComOCodigoDaPlataforma) {
    using Pergunta = bool (ErroWindows::*)() const;
    const struct {
        Erro erro;
        Pergunta pergunta;  // none: no question names the kind
        const char* texto;  // none: each platform words it its own way
    } casos[] = {
        {Erro::nao_encontrado, &ErroWindows::nao_encontrado, "arquivo não encontrado"},
        {Erro::nao_eh_pasta, nullptr, "caminho não encontrado"},
        {Erro::acesso_negado, &ErroWindows::acesso_negado, "acesso negado"},
        {Erro::nao_permitido, &ErroWindows::acesso_negado, "acesso negado"},
        {Erro::somente_leitura, &ErroWindows::acesso_negado, nullptr},
        {Erro::em_uso, nullptr, "acesso negado (arquivo em uso por outro processo)"},
        {Erro::sem_espaco, &ErroWindows::sem_espaco, "sem espaço no destino"},
        {Erro::ja_existe, &ErroWindows::ja_existe, nullptr},
        {Erro::entrada_saida, nullptr, nullptr},
        {Erro::invalido, nullptr, nullptr},
        {Erro::nao_suportado, &ErroWindows::nao_suportado, nullptr},
        {Erro::sem_chamada, &ErroWindows::nao_suportado, nullptr},
        {Erro::travado, &ErroWindows::travado, nullptr},
        {Erro::sem_recursos, nullptr, nullptr},
    };
    const std::string arquivo = criar("a.txt", "x");
    for (const auto& c : casos) {
        SCOPED_TRACE(static_cast<int>(c.erro));
        injecao::limpar();
        injecao::falhar({.operacao = "abrir", .erro = c.erro});
        auto aberto = Arquivo::abrir(arquivo, {});
        ASSERT_FALSE(aberto);
        EXPECT_EQ(aberto.erro().codigo, injecao::codigo_de(c.erro));
        EXPECT_EQ(aberto.erro().codigo, injecao::erro_de(c.erro).codigo);
        if (c.pergunta != nullptr) {
            EXPECT_TRUE((aberto.erro().*c.pergunta)());
        }
        if (c.texto != nullptr) {
            EXPECT_EQ(texto_erro_windows(aberto.erro()), c.texto);
        }
    }
}

}  // namespace
}  // namespace motor
