/*
 * Tests unbuffered files on Windows, first on a single handle and then through whole copies. The
 * fixture makes an origin and a destination folder, and its copy helper writes a source file and
 * runs copiar_arquivo with one shared buffer. The tests set limite_sem_cache to choose which files
 * go unbuffered, and use injected open failures to tell which road a copy took.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "copia_teste.h"
#include "motor/buffer_alinhado.h"
#include "motor/copiar.h"
#include "motor/win/injecao.h"
#include "motor/win/win.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
namespace ra = resultado_arquivo;
using teste::bytes;
using teste::tem_conteudo;

// Wine takes FILE_FLAG_NO_BUFFERING and then goes through its own cache: what
// is checked here is the data path, which the layer holds to whole sectors on
// every system.
class SemCacheWindows : public teste::CopiaTeste {
  protected:
    void SetUp() override {
        CopiaTeste::SetUp();
        fs::create_directories(caminho("o"));
        fs::create_directories(caminho("d"));
    }

    // Writes the source and copies it under the same name. Limits set in opcoes_ must be in place
    // before the call.
    ResultadoArquivo copiar(const std::string& nome, const std::string& dados) {
        const std::string o = criar("o/" + nome, dados);
        return copiar_arquivo(item(o, caminho("d/" + nome)), contexto(BLOCO), buffer_,
                              std::nullopt);
    }

    static std::string erro_de(const ResultadoArquivo& r) {
        const auto* e = std::get_if<ra::Erro>(&r);
        return e ? e->mensagem : "(não é erro)";
    }

    static constexpr std::uint64_t BLOCO = 64 * 1024;
    BufferAlinhado buffer_{LIMITE_ARQUIVO_PEQUENO};
};

TEST_F(SemCacheWindows, ArquivoSemCacheSoEmSetoresInteirosECortadoNoTamanho) {
    auto f = Arquivo::abrir(caminho("f.bin"),
                            {.escrever = true, .criacao = Criacao::novo, .sem_cache = true});
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->sem_cache());
    BufferAlinhado b(2 * ALINHAMENTO);
    for (std::size_t i = 0; i < b.tamanho(); ++i)
        b.dados()[i] = static_cast<std::uint8_t>(i % 251);
    // Two refusals: a length that is not whole sectors, then a whole length from an address one
    // byte off alignment. Neither may write, or the contents compared below would be shifted.
    EXPECT_FALSE(f->escrever_tudo(b.dados(), 100));
    EXPECT_FALSE(f->escrever_tudo(b.dados() + 1, ALINHAMENTO));
    ASSERT_TRUE(f->escrever_tudo(b.dados(), b.tamanho()));
    // Whole sectors were written, so the file is cut back to 5000 bytes afterwards.
    ASSERT_TRUE(f->definir_tamanho(5000));
    f->fechar();
    EXPECT_EQ(fs::file_size(caminho("f.bin")), 5000u);

    auto lido = Arquivo::abrir(caminho("f.bin"), {.sem_cache = true});
    ASSERT_TRUE(lido);
    BufferAlinhado de_volta(2 * ALINHAMENTO);
    EXPECT_FALSE(lido->ler(de_volta.dados(), 5000));
    // A whole-sector read at the end answers the bytes the file has.
    const auto n = lido->ler(de_volta.dados(), de_volta.tamanho());
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 5000u);
    EXPECT_EQ(std::memcmp(de_volta.dados(), b.dados(), 5000), 0);
}

TEST_F(SemCacheWindows, CopiaAcimaDoLimiteEmSetoresComOFimExato) {
    // With the limit at zero even the one-byte file lies above it.
    opcoes_.limite_sem_cache = 0;
    // Sizes on both sides of the sector and small-file limits, where a tail must be padded for
    // writing and then cut off.
    const std::uint64_t tamanhos[] = {
        1,
        ALINHAMENTO - 1,
        ALINHAMENTO,
        ALINHAMENTO + 1,
        LIMITE_PREALOCACAO + 123,
        LIMITE_ARQUIVO_PEQUENO,
        LIMITE_ARQUIVO_PEQUENO + 1,
        3 * BLOCO + ALINHAMENTO / 2,
        LIMITE_ARQUIVO_PEQUENO + 4 * BLOCO,
    };
    for (const std::uint64_t n : tamanhos) {
        SCOPED_TRACE(n);
        const std::string nome = std::to_string(n) + ".bin";
        // The size is also the seed, so each file has contents of its own.
        const std::string dados = bytes(n, static_cast<unsigned>(n));
        const auto r = copiar(nome, dados);
        ASSERT_TRUE(std::holds_alternative<ra::Copiado>(r)) << erro_de(r);
        EXPECT_TRUE(tem_conteudo(caminho("d/" + nome), dados));
    }
    EXPECT_TRUE(temporarios_em(caminho("d")).empty());
}

TEST_F(SemCacheWindows, SoAcimaDoLimiteAsPontasAbremSemCache) {
    opcoes_.limite_sem_cache = ALINHAMENTO;
    // Any unbuffered open fails: only the file above the limit asks for one.
    injecao::falhar({.operacao = "abrir_sem_cache",
                     .erro = injecao::Erro::acesso_negado,
                     .dali_em_diante = true});
    // Equal to the limit is still buffered: this copy passes untouched by the rule, while one byte
    // more meets it and fails.
    EXPECT_TRUE(std::holds_alternative<ra::Copiado>(copiar("limite.bin", bytes(ALINHAMENTO))));
    EXPECT_EQ(erro_de(copiar("acima.bin", bytes(ALINHAMENTO + 1))), "acesso negado");
    // Refused by the file system, the open goes buffered.
    injecao::limpar();
    // The same open now fails as unsupported instead of denied, which must lead to a retry and not
    // to an error.
    injecao::falhar(
        {.operacao = "abrir_sem_cache", .erro = injecao::Erro::invalido, .dali_em_diante = true});
    const std::string dados = bytes(ALINHAMENTO + 1, 7);
    EXPECT_TRUE(std::holds_alternative<ra::Copiado>(copiar("recusado.bin", dados)));
    EXPECT_TRUE(tem_conteudo(caminho("d/recusado.bin"), dados));
}

}  // namespace
}  // namespace motor
