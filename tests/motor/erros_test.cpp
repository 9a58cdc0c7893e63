/*
 * Checks the wording of system errors: failures injected into Arquivo::abrir, real missing paths
 * and bare codes go through texto_erro_windows, codigo_windows or mensagem_sistema, and the
 * results are compared with fixed texts.
 */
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
    using injecao::Erro;
    // Several codes share one text. EIO and EEXIST have none of their own and fall back to the
    // number with the system's message.
    const struct {
        Erro erro;
        int codigo;
        const char* texto;
    } casos[] = {
        {Erro::acesso_negado, EACCES, "acesso negado"},
        {Erro::nao_permitido, EPERM, "acesso negado"},
        {Erro::somente_leitura, EROFS, "acesso negado"},
        {Erro::em_uso, EBUSY, "acesso negado (arquivo em uso por outro processo)"},
        {Erro::sem_espaco, ENOSPC, "sem espaço no destino"},
        {Erro::nao_eh_pasta, ENOTDIR, "caminho não encontrado"},
        {Erro::entrada_saida, EIO, "erro do sistema 5: Input/output error"},
        {Erro::ja_existe, EEXIST, "erro do sistema 17: File exists"},
    };
    const std::string arquivo = criar("a.txt", "x");
    for (const auto& c : casos) {
        // Clears the previous row's failure, which matches the same file and operation.
        injecao::limpar();
        injecao::falhar({.operacao = "abrir", .erro = c.erro, .sufixo = "/a.txt"});
        auto aberto = Arquivo::abrir(arquivo, {});
        ASSERT_FALSE(aberto) << c.codigo;
        EXPECT_EQ(aberto.erro().codigo, c.codigo);
        EXPECT_EQ(texto_erro_windows(aberto.erro()), c.texto) << c.codigo;
    }
}

// The codes no injected kind makes that are worded all the same.
TEST(TextoErroLinux, OutrosCodigosDoMesmoTexto) {
    EXPECT_EQ(texto_erro_windows({ETXTBSY}), "acesso negado (arquivo em uso por outro processo)");
    EXPECT_EQ(texto_erro_windows({EDQUOT}), "sem espaço no destino");
}

TEST_F(TextoErro, NaoEncontradoDistingueArquivoDeCaminho) {
    auto sem_arquivo = Arquivo::abrir(caminho("falta.txt"), {});
    ASSERT_FALSE(sem_arquivo);
    EXPECT_EQ(codigo_windows(sem_arquivo.erro()), ERRO_ARQUIVO_NAO_ENCONTRADO);
    EXPECT_EQ(texto_erro_windows(sem_arquivo.erro()), "arquivo não encontrado");

    // Opening reports ENOENT for this path and for the one above. The texts differ because here
    // the parent folder is missing too.
    auto sem_pasta = Arquivo::abrir(caminho("falta/a.txt"), {});
    ASSERT_FALSE(sem_pasta);
    EXPECT_EQ(sem_pasta.erro().codigo, ENOENT);
    EXPECT_EQ(texto_erro_windows(sem_pasta.erro()), "caminho não encontrado");

    // The source has just been made, so the missing part can only be the destination's folder.
    auto renomeado = renomear_sem_substituir(criar("b.txt"), caminho("falta/b.txt"));
    ASSERT_FALSE(renomeado);
    EXPECT_EQ(texto_erro_windows(renomeado.erro()), "caminho não encontrado");

    // The flag beside the code states that the folder is missing; without it, ENOENT means the
    // file.
    EXPECT_EQ(texto_erro_windows({ENOENT, true}), "caminho não encontrado");
    EXPECT_EQ(texto_erro_windows({ENOENT, false}), "arquivo não encontrado");
}

TEST(MensagemSistema, FormaDosErrosDeES) {
    EXPECT_EQ(mensagem_sistema(ENOENT), "No such file or directory (os error 2)");
    EXPECT_EQ(mensagem_sistema(EACCES), "Permission denied (os error 13)");
    EXPECT_EQ(texto_erro_windows({9999}), "erro do sistema 9999: Unknown error 9999");
    // EIO has no Windows code here, so the result is empty, not zero.
    EXPECT_FALSE(codigo_windows({EIO}).has_value());
}

}  // namespace
}  // namespace motor
