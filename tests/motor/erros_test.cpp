#include "motor/win/erros.h"
#include "motor/win/win.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "temporario_teste.h"

namespace motor {
namespace {

using teste::PastaTemporaria;

class TextoErro : public PastaTemporaria {};

TEST_F(TextoErro, InjetadosPeloAbrir) {
    const struct {
        int erro;
        const char* texto;
    } casos[] = {
        {EACCES, "acesso negado"},
        {EPERM, "acesso negado"},
        {EROFS, "acesso negado"},
        {ETXTBSY, "acesso negado (arquivo em uso por outro processo)"},
        {EBUSY, "acesso negado (arquivo em uso por outro processo)"},
        {ENOSPC, "sem espaço no destino"},
        {EDQUOT, "sem espaço no destino"},
        {ENOTDIR, "caminho não encontrado"},
        {EIO, "erro do sistema 5: Input/output error"},
        {EEXIST, "erro do sistema 17: File exists"},
    };
    const std::string arquivo = criar("a.txt", "x");
    for (const auto& c : casos) {
        injecao::limpar();
        injecao::falhar({.operacao = "abrir", .erro = c.erro, .sufixo = "/a.txt"});
        auto aberto = Arquivo::abrir(arquivo, {});
        ASSERT_FALSE(aberto) << c.erro;
        EXPECT_EQ(aberto.erro().codigo, c.erro);
        EXPECT_EQ(texto_erro_windows(aberto.erro()), c.texto) << c.erro;
    }
}

TEST_F(TextoErro, NaoEncontradoDistingueArquivoDeCaminho) {
    auto sem_arquivo = Arquivo::abrir(caminho("falta.txt"), {});
    ASSERT_FALSE(sem_arquivo);
    EXPECT_EQ(codigo_windows(sem_arquivo.erro()), ERRO_ARQUIVO_NAO_ENCONTRADO);
    EXPECT_EQ(texto_erro_windows(sem_arquivo.erro()), "arquivo não encontrado");

    auto sem_pasta = Arquivo::abrir(caminho("falta/a.txt"), {});
    ASSERT_FALSE(sem_pasta);
    EXPECT_EQ(sem_pasta.erro().codigo, ENOENT);
    EXPECT_EQ(texto_erro_windows(sem_pasta.erro()), "caminho não encontrado");

    auto renomeado = renomear_sem_substituir(criar("b.txt"), caminho("falta/b.txt"));
    ASSERT_FALSE(renomeado);
    EXPECT_EQ(texto_erro_windows(renomeado.erro()), "caminho não encontrado");

    EXPECT_EQ(texto_erro_windows({ENOENT, true}), "caminho não encontrado");
    EXPECT_EQ(texto_erro_windows({ENOENT, false}), "arquivo não encontrado");
}

TEST(MensagemSistema, FormaDosErrosDeES) {
    EXPECT_EQ(mensagem_sistema(ENOENT), "No such file or directory (os error 2)");
    EXPECT_EQ(mensagem_sistema(EACCES), "Permission denied (os error 13)");
    EXPECT_EQ(texto_erro_windows({9999}), "erro do sistema 9999: Unknown error 9999");
    EXPECT_FALSE(codigo_windows({EIO}).has_value());
}

}  // namespace
}  // namespace motor
