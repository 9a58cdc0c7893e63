#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "motor/buffer_alinhado.h"
#include "motor/win/injecao.h"
#include "motor/win/win.h"
#include "temporario_teste.h"

namespace motor {
namespace {

class AlcaDuplicadaWindows : public teste::PastaTemporaria {};

// A second handle reads the same file and closes on its own, deleting
// nothing; a file its first handle marked for deletion goes once both are
// closed, in either order. A refused duplicate is an error.
TEST_F(AlcaDuplicadaWindows, FechaSemLevarOArquivoEAMarcaSoDaPrimeira) {
    const std::string dados(5000, 'x');
    for (const bool primeira_antes : {false, true}) {
        SCOPED_TRACE(primeira_antes ? "a primeira fecha antes" : "a segunda fecha antes");
        const std::string nome = caminho(primeira_antes ? "a.tmp" : "b.tmp");
        auto a = Arquivo::abrir(nome, {.ler = true, .escrever = true, .criacao = Criacao::novo});
        ASSERT_TRUE(a);
        ASSERT_TRUE(
            a->escrever_tudo(reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size()));
        auto copia = a->duplicar();
        ASSERT_TRUE(copia);
        EXPECT_EQ(copia->caminho(), nome);
        copia->iniciar_gravacao(0, dados.size());
        a->marcar_exclusao();
        if (primeira_antes) {
            a->fechar();
            copia->fechar();
        } else {
            copia->fechar();
            EXPECT_TRUE(existe(nome));
            ASSERT_TRUE(a->posicionar(0));
            BufferAlinhado buffer(8192);
            auto n = a->ler(buffer.dados(), buffer.tamanho());
            ASSERT_TRUE(n);
            EXPECT_EQ(*n, dados.size());
            a->fechar();
        }
        EXPECT_FALSE(existe(nome));
    }
    auto b = Arquivo::abrir(caminho("c.bin"), {.escrever = true, .criacao = Criacao::novo});
    ASSERT_TRUE(b);
    injecao::falhar({.operacao = "duplicar", .erro = injecao::Erro::sem_recursos});
    auto recusada = b->duplicar();
    ASSERT_FALSE(recusada);
    EXPECT_EQ(recusada.erro().codigo, injecao::erro_de(injecao::Erro::sem_recursos).codigo);
    injecao::limpar();
    EXPECT_TRUE(b->duplicar());
}

}  // namespace
}  // namespace motor
