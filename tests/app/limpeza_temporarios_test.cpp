// The clean-up of temporary files that ended processes left: which names it
// takes for theirs, which folders it scans, and what it never deletes.
#include "limpeza_temporarios.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "motor/arvore_teste.h"
#include "motor/win/injecao.h"
#include "motor/win/win.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

TEST(LimpezaTemporarios, TabelaDeNomes) {
    constexpr std::uint32_t NOS = 0x1A2B;
    const struct {
        const char* nome;
        NomeTemporario esperado;
    } casos[] = {
        {".vk1a2b-3.tmp", NomeTemporario::deste_processo},
        {".vk1A2B-3.tmp", NomeTemporario::deste_processo},
        {".vk00001a2b-ff.tmp", NomeTemporario::deste_processo},
        {".vk1a2c-3.tmp", NomeTemporario::orfao},
        {".vk000000001-1.tmp", NomeTemporario::orfao},  // process 1
        {".vk100000000-1.tmp", NomeTemporario::orfao},  // above 32 bits
        {".vkffffffff-0.tmp", NomeTemporario::orfao},
        {".VK1a2b-3.tmp", NomeTemporario::outro},
        {".vk1a2b-3.TMP", NomeTemporario::outro},
        {".vk-3.tmp", NomeTemporario::outro},
        {".vk1a2b-.tmp", NomeTemporario::outro},
        {".vk1a2b-3-4.tmp", NomeTemporario::outro},
        {".vkzz-1.tmp", NomeTemporario::outro},
        {".vk1a2b.tmp", NomeTemporario::outro},
        {".vk.tmp", NomeTemporario::outro},
        {".vktmp", NomeTemporario::outro},
        {".vk1-1.tmp.bak", NomeTemporario::outro},
        {"x.vk1-1.tmp", NomeTemporario::outro},
        {".vk1-1\xff.tmp", NomeTemporario::outro},
    };
    for (const auto& c : casos)
        EXPECT_EQ(classificar_temporario(c.nome, NOS), c.esperado) << c.nome;
    EXPECT_EQ(classificar_temporario(".vk1-1.tmp", 1), NomeTemporario::deste_processo);
    EXPECT_EQ(classificar_temporario(".vk1-1.tmp", 2), NomeTemporario::orfao);
}

class Limpeza : public ::testing::Test {
  protected:
    std::string caminho(const std::string& r) const { return pasta_ / r; }

    // A temporary file's name of another process.
    static std::string alheio(int n = 0) {
        char texto[32];
        std::snprintf(texto, sizeof texto, ".vk%x-%x.tmp", motor::id_processo() + 1, n);
        return texto;
    }
    static std::string nosso() {
        char texto[32];
        std::snprintf(texto, sizeof texto, ".vk%x-0.tmp", motor::id_processo());
        return texto;
    }

    void arquivo(const std::string& r) const {
        fs::create_directories(fs::path(caminho(r)).parent_path());
        std::ofstream(caminho(r)) << "x";
    }
    bool existe(const std::string& r) const {
        return fs::symlink_status(caminho(r)).type() != fs::file_type::not_found;
    }

    PedidoCopia pedido(std::vector<std::string> origens) const {
        PedidoCopia p;
        p.origens = std::move(origens);
        p.destino = caminho("d");
        return p;
    }

    PastaTemporaria pasta_;
};

TEST_F(Limpeza, PastasVarridasPorOrigem) {
    // Origins: a folder "o" and a file "f.txt"; "outra" is no origin.
    for (const auto& r :
         {"d/" + alheio(), "d/" + nosso(), "d/o/" + alheio(), "d/o/a/b/" + alheio(),
          "d/outra/" + alheio(), "d/o/" + alheio(1) + "x", std::string("d/o/manter.txt")}) {
        arquivo(r);
    }
    fs::create_directories(caminho("d/o/" + alheio(2)));  // a folder under such a name
    limpar_temporarios(pedido({caminho("o"), caminho("src/f.txt/")}));
    EXPECT_FALSE(existe("d/" + alheio()));
    EXPECT_TRUE(existe("d/" + nosso()));
    EXPECT_FALSE(existe("d/o/" + alheio()));
    EXPECT_FALSE(existe("d/o/a/b/" + alheio()));
    EXPECT_TRUE(existe("d/outra/" + alheio()));
    EXPECT_TRUE(existe("d/o/" + alheio(1) + "x"));
    EXPECT_TRUE(existe("d/o/manter.txt"));
    EXPECT_TRUE(fs::is_directory(caminho("d/o/" + alheio(2))));

    // An origin without a name of its own (a root, "..") has the whole
    // destination scanned.
    limpar_temporarios(pedido({"/"}));
    EXPECT_FALSE(existe("d/outra/" + alheio()));
    arquivo("d/outra/" + alheio());
    limpar_temporarios(pedido({caminho("o/..")}));
    EXPECT_FALSE(existe("d/outra/" + alheio()));
}

TEST_F(Limpeza, NuncaSegueLinks) {
#ifdef _WIN32
    GTEST_SKIP() << "o Wine não emula links simbólicos";
#endif
    // A linked folder and a link under a temporary name, both pointing out.
    arquivo("fora/" + alheio());
    fs::create_directories(caminho("d/o"));
    fs::create_directory_symlink(caminho("fora"), caminho("d/o/elo"));
    fs::create_symlink(caminho("fora/" + alheio()), caminho("d/o/" + alheio(3)));

    limpar_temporarios(pedido({caminho("o")}));
    EXPECT_TRUE(existe("fora/" + alheio()));
    EXPECT_TRUE(existe("d/o/elo"));
    EXPECT_TRUE(existe("d/o/" + alheio(3)));
}

TEST_F(Limpeza, NuncaApagaArquivoEmUso) {
    // A file another process's copy is still writing: its lock is held.
    arquivo("d/o/" + alheio(4));
    auto aberto = motor::Arquivo::abrir(caminho("d/o/" + alheio(4)), {});
    ASSERT_TRUE(aberto);
    ASSERT_TRUE(aberto->bloquear_exclusivo());
    std::optional<motor::Arquivo> travado = std::move(*aberto);
    // One the owner may only write.
    arquivo("d/o/" + alheio(5));
    fs::permissions(caminho("d/o/" + alheio(5)), fs::perms::owner_write);

    limpar_temporarios(pedido({caminho("o")}));
    EXPECT_TRUE(existe("d/o/" + alheio(4)));
    EXPECT_FALSE(existe("d/o/" + alheio(5)));
    travado.reset();
    limpar_temporarios(pedido({caminho("o")}));
    EXPECT_FALSE(existe("d/o/" + alheio(4)));

    // A destination that is missing, or a file, ends at once.
    limpar_temporarios(pedido({caminho("nada")}));
    arquivo("arquivo");
    varrer_temporarios(caminho("arquivo"), true);
    EXPECT_TRUE(existe("arquivo"));
}

TEST_F(Limpeza, SemThreadNaoHaLimpeza) {
    arquivo("d/" + alheio());
    motor::injecao::falhar({"criar_thread", motor::injecao::Erro::sem_recursos, 1, false, ""});
    iniciar_limpeza(pedido({caminho("o")}));
    motor::injecao::limpar();
    EXPECT_TRUE(existe("d/" + alheio()));
    // With a thread it runs on its own.
    iniciar_limpeza(pedido({caminho("o")}));
    for (int i = 0; existe("d/" + alheio()) && i < 120000; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_FALSE(existe("d/" + alheio()));
}

}  // namespace
}  // namespace velkora
