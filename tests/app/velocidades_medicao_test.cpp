#include "velocidades/medicao.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/injecao.h"
#include "motor/win/volumes.h"
#include "pasta_temporaria.h"
#include "velocidades/testes.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

// One block per phase: the byte limit is one block, the time limit never met.
constexpr LimitesTeste UM_BLOCO{TAMANHO_BLOCO_TESTE, std::chrono::hours(1)};

// A temporary folder standing for a drive's root; the temporary folder of the
// process is pointed inside it or beside it, and nothing else is touched.
class MedicaoVelocidade : public ::testing::Test {
  protected:
    void SetUp() override {
        motor::injecao::limpar();
        fs::create_directories(raiz());
        fs::create_directories(outra());
        definir_tmpdir(outra());
    }
    void TearDown() override {
        motor::injecao::limpar();
        motor::definir_raizes_sistema({});
        ::unsetenv(VARIAVEL_TEMPORARIA);
    }

    std::string raiz() const { return pasta_ / "unidade"; }
    std::string outra() const { return pasta_ / "outra"; }
    // The test file's path as the system writes it, which the failures name.
    std::string arquivo_teste(const std::string& pasta) const {
        return motor::caminho_exibicao(
            *motor::caminho_longo(pasta + "/" + std::string(NOME_ARQUIVO_TESTE)));
    }
    // The variable the system's temporary folder comes from.
#ifdef _WIN32
    static constexpr const char* VARIAVEL_TEMPORARIA = "TMP";
#else
    static constexpr const char* VARIAVEL_TEMPORARIA = "TMPDIR";
#endif
    static void definir_tmpdir(const std::string& pasta) {
        ::setenv(VARIAVEL_TEMPORARIA, pasta.c_str(), 1);
    }
    // The layer's text of a failure the engine does not word itself.
    static std::string texto_do_sistema(motor::injecao::Erro erro) {
        return motor::texto_erro_windows(motor::injecao::erro_de(erro));
    }

    // A mount table in which the drive's root is a mount point of its own.
    void montar_unidade() const {
        std::ofstream(pasta_ / "mountinfo")
            << "20 1 259:1 / / rw - ext4 /dev/nvme0n1p1 rw\n"
            << "21 20 8:1 / " << raiz() << " rw - ext4 /dev/sda1 rw\n";
        motor::definir_raizes_sistema({pasta_ / "mountinfo", pasta_ / "sys"});
    }

    static void falhar(const std::string& operacao, motor::injecao::Erro erro,
                       std::uint64_t enesima, const std::string& sufixo) {
        motor::injecao::falhar({operacao, erro, enesima, false, sufixo});
    }

    static bool vazia(const std::string& pasta) {
        return fs::is_empty(pasta);
    }

    PastaTemporaria pasta_;
};

TEST_F(MedicaoVelocidade, GravaELeUmBlocoSemDeixarNada) {
    const auto r = medir_velocidade(raiz(), UM_BLOCO);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_GT(r->gravacao, 0);
    EXPECT_GT(r->leitura, 0);
    EXPECT_TRUE(vazia(raiz()));
}

// Each phase stops at whichever limit comes first; a second write or read
// that happened would meet the failure set for it.
TEST_F(MedicaoVelocidade, CadaFaseParaNoPrimeiroLimite) {
    struct Caso {
        const char* nome;
        LimitesTeste limites;
        std::string esperado;  // empty: success
    };
    const Caso casos[] = {
        {"bytes", UM_BLOCO, ""},
        {"tempo", {LIMITE_BYTES_TESTE, std::chrono::nanoseconds(0)}, ""},
        {"dois blocos",
         {2 * TAMANHO_BLOCO_TESTE, std::chrono::hours(1)},
         "gravar: sem espaço no destino"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        motor::injecao::limpar();
        falhar("escrever", motor::injecao::Erro::sem_espaco, 2, std::string(NOME_ARQUIVO_TESTE));
        falhar("ler", motor::injecao::Erro::entrada_saida, 2, std::string(NOME_ARQUIVO_TESTE));
        const auto r = medir_velocidade(raiz(), c.limites);
        EXPECT_EQ(r ? std::string() : r.erro(), c.esperado);
        EXPECT_TRUE(vazia(raiz()));
    }
}

TEST_F(MedicaoVelocidade, TextosDeCadaFalha) {
    struct Caso {
        const char* operacao;
        motor::injecao::Erro erro;
        std::string esperado;
    };
    const Caso casos[] = {
        {"escrever", motor::injecao::Erro::sem_espaco, "gravar: sem espaço no destino"},
        {"posicionar", motor::injecao::Erro::entrada_saida,
         "voltar ao início: " + texto_do_sistema(motor::injecao::Erro::entrada_saida)},
        {"ler", motor::injecao::Erro::entrada_saida,
         "ler: " + texto_do_sistema(motor::injecao::Erro::entrada_saida)},
        {"abrir", motor::injecao::Erro::acesso_negado,
         "abrir " + arquivo_teste(raiz()) + ": acesso negado"},
        // Windows has a code of its own for a write-protected drive.
        {"abrir", motor::injecao::Erro::somente_leitura,
         "abrir " + arquivo_teste(raiz()) + ": " +
             texto_do_sistema(motor::injecao::Erro::somente_leitura)},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        motor::injecao::limpar();
        falhar(c.operacao, c.erro, 1, std::string(NOME_ARQUIVO_TESTE));
        const auto r = medir_velocidade(raiz(), UM_BLOCO);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro(), c.esperado);
        EXPECT_TRUE(vazia(raiz()));
    }
}

TEST_F(MedicaoVelocidade, PastaTemporariaDaMesmaUnidadeServeQuandoARaizRecusa) {
    montar_unidade();
    const std::string temporaria = raiz() + "/tmp";
    fs::create_directories(temporaria);
    falhar("abrir", motor::injecao::Erro::acesso_negado, 1, arquivo_teste(raiz()));

    definir_tmpdir(outra());
    const auto fora = medir_velocidade(raiz(), UM_BLOCO);
    ASSERT_FALSE(fora);
    EXPECT_EQ(fora.erro(), "abrir " + arquivo_teste(raiz()) + ": acesso negado");

    motor::injecao::limpar();
    falhar("abrir", motor::injecao::Erro::acesso_negado, 1, arquivo_teste(raiz()));
    definir_tmpdir(temporaria);
    const auto dentro = medir_velocidade(raiz(), UM_BLOCO);
    EXPECT_TRUE(dentro) << dentro.erro();
    EXPECT_TRUE(vazia(temporaria));

    // When both places refuse, the last one tried is named.
    motor::injecao::falhar(
        {"abrir", motor::injecao::Erro::acesso_negado, 1, true, std::string(NOME_ARQUIVO_TESTE)});
    const auto nenhum = medir_velocidade(raiz(), UM_BLOCO);
    ASSERT_FALSE(nenhum);
    EXPECT_EQ(nenhum.erro(), "abrir " + arquivo_teste(temporaria) + ": acesso negado");
}

// What an earlier run left at the name goes; a link goes without its target
// being opened or changed.
TEST_F(MedicaoVelocidade, RestoDeOutraExecucaoESubstituido) {
    const std::string alvo = outra() + "/alvo";
    std::ofstream(alvo) << "intocado";
    std::string sem_link;
    for (const bool link : {false, true}) {
        SCOPED_TRACE(link ? "link" : "arquivo");
        if (link) {
            std::error_code erro;
            fs::create_symlink(alvo, arquivo_teste(raiz()), erro);
#ifdef _WIN32
            if (erro) {
                sem_link = "este sistema não cria links simbólicos";
                continue;
            }
#endif
            ASSERT_FALSE(erro) << erro.message();
        } else {
            std::ofstream(arquivo_teste(raiz())) << "resto";
        }
        const auto r = medir_velocidade(raiz(), UM_BLOCO);
        EXPECT_TRUE(r) << r.erro();
        EXPECT_TRUE(vazia(raiz()));
    }
    std::ifstream entrada(alvo);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(entrada), {}), "intocado");

    fs::create_directory(arquivo_teste(raiz()));
    const auto pasta = medir_velocidade(raiz(), UM_BLOCO);
    ASSERT_FALSE(pasta);
    EXPECT_EQ(pasta.erro(), "abrir " + arquivo_teste(raiz()) + ": " +
                                texto_do_sistema(motor::injecao::Erro::ja_existe));
    if (!sem_link.empty()) GTEST_SKIP() << sem_link;
}

// Where the name cannot be removed at once, it goes when the file closes.
TEST_F(MedicaoVelocidade, NomeQueNaoSaiNaAberturaSaiNoFim) {
    falhar("apagar", motor::injecao::Erro::em_uso, 1, std::string(NOME_ARQUIVO_TESTE));
    const auto r = medir_velocidade(raiz(), UM_BLOCO);
    EXPECT_TRUE(r) << r.erro();
    EXPECT_TRUE(vazia(raiz()));
}

TEST_F(MedicaoVelocidade, RaizSemCaminhoUtil) {
    for (const char* raiz_relativa : {"", "unidade"}) {
        const auto r = medir_velocidade(raiz_relativa, UM_BLOCO);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro(), "não foi possível gravar na unidade");
    }
}

// The root as the drive list gives it, in the system's own form (a drive
// letter on Windows).
TEST_F(MedicaoVelocidade, RaizNaFormaDoSistema) {
    const auto r =
        medir_velocidade(motor::caminho_exibicao(*motor::caminho_longo(raiz())), UM_BLOCO);
    ASSERT_TRUE(r) << r.erro();
    EXPECT_GT(r->gravacao, 0);
    EXPECT_TRUE(vazia(raiz()));
}

TEST(BlocoTeste, SequenciaXorshiftEmLittleEndian) {
    std::vector<std::uint8_t> bloco(TAMANHO_BLOCO_TESTE);
    preencher_bloco_teste(bloco.data(), bloco.size());
    const std::vector<std::uint8_t> primeiro(bloco.begin(), bloco.begin() + 8);
    const std::vector<std::uint8_t> ultimo(bloco.end() - 8, bloco.end());
    EXPECT_EQ(primeiro,
              (std::vector<std::uint8_t>{0xad, 0x4d, 0xf3, 0x0b, 0xae, 0x77, 0x1b, 0xdc}));
    EXPECT_EQ(ultimo, (std::vector<std::uint8_t>{0x1b, 0x74, 0x47, 0x16, 0xad, 0x5d, 0x93, 0x43}));
}

TEST(GuardaTeste, UmTestePorVez) {
    Testes testes;
    {
        auto primeira = GuardaTeste::tomar(testes);
        ASSERT_TRUE(primeira);
        EXPECT_FALSE(GuardaTeste::tomar(testes));
        // The refusal leaves the running test's flag alone.
        EXPECT_TRUE(testes.rodando);
        auto movida = std::move(*primeira);
        primeira.reset();
        EXPECT_TRUE(testes.rodando);
    }
    EXPECT_FALSE(testes.rodando);
    EXPECT_TRUE(GuardaTeste::tomar(testes));
}

}  // namespace
}  // namespace velkora
