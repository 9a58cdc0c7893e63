// Items of one run that name the same destination: two same-named origins,
// as files or as folders merged into one. Whatever the order in which their
// copies end, the outcome is the one their policy gives when they run one
// after the other, never a failure of the final name.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "arvore_teste.h"
#include "motor/executar.h"
#include "motor/win/volumes.h"
#include "temporario_teste.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Files in each of the two same-named folders.
constexpr std::size_t ARQUIVOS_POR_PASTA = 150;

struct Forma {
    const char* nome;
    bool pastas;
};
constexpr Forma FORMAS[] = {{"arquivos", false}, {"pastas", true}};

struct Politica {
    const char* nome;
    SeJaExistir valor;
};
constexpr Politica POLITICAS[] = {
    {"perguntar", SeJaExistir::perguntar},
    {"substituir", SeJaExistir::substituir},
    {"substituirSeMaisNovo", SeJaExistir::substituirSeMaisNovo},
    {"pular", SeJaExistir::pular},
    {"manterAmbos", SeJaExistir::manterAmbos},
};

using Parametros = std::tuple<Forma, Politica, bool, Modo>;

class MesmoDestino : public teste::PastaTemporaria,
                     public ::testing::WithParamInterface<Parametros> {
  protected:
    void TearDown() override {
        definir_raizes_sistema({});
        PastaTemporaria::TearDown();
    }

    // The two origins' files: the first's relative paths under each origin,
    // and where each lands at the destination.
    struct Par {
        std::string origem_a;
        std::string origem_b;
        std::string destino;  // the name both ask for
        std::string livre;    // its "(2)" form
        std::string conteudo_a;
        std::string conteudo_b;
    };

    std::vector<Par> preparar(bool pastas) {
        std::vector<Par> pares;
        const std::size_t n = pastas ? ARQUIVOS_POR_PASTA : 1;
        for (std::size_t i = 0; i < n; ++i) {
            const std::string nome = pastas ? "f" + std::to_string(i) + ".txt" : "x.txt";
            const std::string pasta_a = pastas ? "p/Fotos/" : "a/";
            const std::string pasta_b = pastas ? "q/Fotos/" : "b/";
            const std::string destino = pastas ? "destino/Fotos/" : "destino/";
            const std::string haste = nome.substr(0, nome.size() - 4);
            pares.push_back({caminho(pasta_a + nome), caminho(pasta_b + nome),
                             caminho(destino + nome), caminho(destino + haste + " (2).txt"),
                             "A:" + nome, "B:" + nome});
        }
        for (const auto& p : pares) {
            fs::create_directories(fs::path(p.origem_a).parent_path());
            fs::create_directories(fs::path(p.origem_b).parent_path());
            std::ofstream(p.origem_a, std::ios::binary) << p.conteudo_a;
            std::ofstream(p.origem_b, std::ios::binary) << p.conteudo_b;
            // The second origin's files are the newer ones.
            fs::last_write_time(p.origem_b, fs::last_write_time(p.origem_a) + 1h);
        }
        return pares;
    }

    // The destination on a volume of its own, so a move copies and deletes
    // each file instead of renaming an origin whole.
    void destino_em_outro_volume() {
        fs::create_directories(caminho("destino"));
        std::ofstream(caminho("mountinfo"))
            << "36 1 8:2 / / rw,relatime shared:1 - ext4 /dev/x rw\n"
            << "37 36 8:3 / " << caminho("destino") << " rw,relatime shared:2 - ext4 /dev/y rw\n";
        definir_raizes_sistema({caminho("mountinfo"), caminho("sys")});
    }
};

TEST_P(MesmoDestino, CadaItemTemODesfechoDaPoliticaNuncaUmErro) {
    const auto& [forma, politica, reler, modo] = GetParam();
    const bool substitui = politica.valor == SeJaExistir::substituir ||
                           politica.valor == SeJaExistir::substituirSeMaisNovo;
    if (substitui && sob_wine())
        GTEST_SKIP() << "substituir o que outro item acabou de nomear: o Wine não renomeia com a "
                        "semântica POSIX e recusa substituir um arquivo que outro handle ainda tem "
                        "aberto";
    const std::vector<Par> pares = preparar(forma.pastas);
    if (modo == Modo::mover) destino_em_outro_volume();

    Opcoes opcoes;
    opcoes.modo = modo;
    opcoes.seJaExistir = politica.valor;
    opcoes.relerDoDisco = reler;
    opcoes.algoritmo = Algoritmo::xxh3;
    opcoes.paralelos = 4;
    const std::vector<std::string> origens =
        forma.pastas ? std::vector<std::string>{caminho("p/Fotos"), caminho("q/Fotos")}
                     : std::vector<std::string>{caminho("a/x.txt"), caminho("b/x.txt")};
    const Resultado r =
        executar_pedido({opcoes, origens, caminho("destino")}, std::make_shared<Progresso>(),
                        std::make_shared<Controle>());

    for (const auto& e : r.erros)
        ADD_FAILURE() << e.caminho << ": " << e.mensagem;
    const std::size_t n = pares.size();
    std::size_t copiados_esperados = n;
    switch (politica.valor) {
        case SeJaExistir::perguntar:
            EXPECT_EQ(r.conflitos.size(), n);
            break;
        case SeJaExistir::substituir:
        case SeJaExistir::manterAmbos:
            copiados_esperados = 2 * n;
            break;
        case SeJaExistir::substituirSeMaisNovo:
            // The newer file replaces the older one, or the older one is
            // skipped, whichever ends last.
            copiados_esperados = r.arquivos_copiados;
            EXPECT_GE(r.arquivos_copiados, n);
            EXPECT_EQ(r.arquivos_copiados + r.pulados.size(), 2 * n);
            break;
        case SeJaExistir::pular:
            EXPECT_EQ(r.pulados.size(), n);
            break;
    }
    EXPECT_EQ(r.arquivos_copiados, copiados_esperados);
    for (const auto& p : r.pulados)
        EXPECT_EQ(p.motivo, MotivoPulo::jaExistia);

    std::size_t origens_que_ficaram = 0;
    for (const auto& p : pares) {
        SCOPED_TRACE(p.destino);
        const std::set<std::string> ambos{p.conteudo_a, p.conteudo_b};
        ASSERT_TRUE(existe(p.destino));
        const std::string no_destino = conteudo(p.destino);
        if (politica.valor == SeJaExistir::manterAmbos) {
            ASSERT_TRUE(existe(p.livre));
            EXPECT_EQ((std::set<std::string>{no_destino, conteudo(p.livre)}), ambos);
        } else {
            EXPECT_FALSE(existe(p.livre));
            EXPECT_EQ(ambos.count(no_destino), 1u);
        }
        if (politica.valor == SeJaExistir::substituirSeMaisNovo) {
            EXPECT_EQ(no_destino, p.conteudo_b);
        }
        if (modo == Modo::mover) {
            // What was not copied stays where it was, and it is the other file.
            const bool fica_a = existe(p.origem_a);
            const bool fica_b = existe(p.origem_b);
            EXPECT_FALSE(fica_a && fica_b);
            if (fica_a) {
                EXPECT_NE(no_destino, p.conteudo_a);
            }
            if (fica_b) {
                EXPECT_NE(no_destino, p.conteudo_b);
            }
            origens_que_ficaram += (fica_a ? 1 : 0) + (fica_b ? 1 : 0);
        }
    }
    if (modo == Modo::mover) {
        EXPECT_EQ(origens_que_ficaram, r.pulados.size() + r.conflitos.size());
    }
}

std::string nome_do_caso(const ::testing::TestParamInfo<Parametros>& info) {
    const auto& [forma, politica, reler, modo] = info.param;
    return std::string(forma.nome) + "_" + politica.nome + (reler ? "_relendo" : "_sem_releitura") +
           (modo == Modo::mover ? "_movendo" : "_copiando");
}

INSTANTIATE_TEST_SUITE_P(Tabela, MesmoDestino,
                         ::testing::Combine(::testing::ValuesIn(FORMAS),
                                            ::testing::ValuesIn(POLITICAS), ::testing::Bool(),
                                            ::testing::Values(Modo::copiar, Modo::mover)),
                         nome_do_caso);

}  // namespace
}  // namespace motor
