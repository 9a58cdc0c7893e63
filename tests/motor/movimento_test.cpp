// Moves and the folders a run makes: what a followed link leads to stays
// where it is, a resumed move finishes what the interrupted one copied, and
// a folder made at the destination keeps its source's permission bits.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arvore_teste.h"
#include "motor/executar.h"
#include "motor/win/volumes.h"
#include "temporario_teste.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using teste::Entrada;
using Arvore = std::map<std::string, std::string>;

// Runs whole requests against a temporary folder: each test builds a tree at "origem", lets
// executar() carry the request out towards "destino", then compares what is left on both sides.
// The volume table that destino_em_outro_volume() replaces is state outside the fixture, so
// TearDown has to put it back.
class Movimento : public teste::PastaTemporaria {
  protected:
    void TearDown() override {
        // Goes before the base class, which deletes the folder that the replaced roots point into;
        // left set, they would carry over to the next test.
        definir_raizes_sistema({});
        PastaTemporaria::TearDown();
    }

    // "destino" is the folder that receives each origin under its own name, so "origem" lands at
    // destino/origem. Progress and control are new for each call, so the cases of a table share no
    // counters.
    Resultado executar(std::vector<std::string> origens, const Opcoes& opcoes) {
        return executar_pedido({opcoes, std::move(origens), caminho("destino")},
                               std::make_shared<Progresso>(), std::make_shared<Controle>());
    }

    // The destination on a volume of its own, so a move copies and deletes
    // each file instead of renaming an origin whole.
    void destino_em_outro_volume() {
        fs::create_directories(caminho("destino"));
        // The second line mounts the destination inside the first one's "/" but gives it another
        // device, 8:3 against 8:2, and that difference makes it a separate volume. The unnamed
        // stream closes at the end of the statement, so the table is complete on disk before it is
        // put to use.
        std::ofstream(caminho("mountinfo"))
            << "36 1 8:2 / / rw,relatime shared:1 - ext4 /dev/x rw\n"
            << "37 36 8:3 / " << caminho("destino") << " rw,relatime shared:2 - ext4 /dev/y rw\n";
        definir_raizes_sistema({caminho("mountinfo"), caminho("sys")});
    }
};

TEST_F(Movimento, OQueUmLinkSeguidoAlcancaEhCopiadoEFicaNoLugar) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    const struct {
        const char* nome;
        bool origem_eh_o_link;
        std::vector<std::string> ignorar;
        // Whether the link is still there after the move. With "*.log" ignored, w.log is not
        // copied, so the link that leads to it stays, and so does the folder holding the link.
        bool link_fica;
    } casos[] = {
        {"link dentro da origem", false, {}, false},
        {"link dentro da origem, parte filtrada", false, {"*.log"}, true},
        {"a origem é o link", true, {}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // remove_all deletes a link without following it, so the order of these calls doesn't
        // matter. The link must go as well, since creating it again under a taken name would fail.
        fs::remove_all(caminho("origem"));
        fs::remove_all(caminho("fora"));
        fs::remove_all(caminho("destino"));
        fs::remove_all(caminho("ligacao"));
        teste::construir(caminho("origem"), {{"a.txt"}, {"sub/b.txt"}});
        const std::vector<Entrada> de_fora = {{"x.txt", "de fora"}, {"y/z.txt"}, {"w.log"}};
        teste::construir(caminho("fora"), de_fora);
        // Taken before the run, so the comparison afterwards notices a file deleted, changed or
        // added behind the link.
        const Arvore fora = teste::ler_arvore(caminho("fora"));
        const std::string link = c.origem_eh_o_link ? caminho("ligacao") : caminho("origem/ligada");
        fs::create_directory_symlink(caminho("fora"), link);
        destino_em_outro_volume();

        Opcoes opcoes;
        opcoes.modo = Modo::mover;
        opcoes.seguirLinks = true;
        opcoes.ignorarPadroes = c.ignorar;
        const Resultado r = executar({c.origem_eh_o_link ? link : caminho("origem")}, opcoes);

        for (const auto& e : r.erros)
            ADD_FAILURE() << e.caminho << ": " << e.mensagem;
        EXPECT_EQ(teste::ler_arvore(caminho("fora")), fora);
        // When the link itself is the origin, the copy takes the link's name, "ligacao", and not
        // that of the folder it leads to.
        const std::string copia =
            c.origem_eh_o_link ? caminho("destino/ligacao") : caminho("destino/origem/ligada");
        EXPECT_EQ(conteudo(copia + "/x.txt"), "de fora");
        EXPECT_EQ(conteudo(copia + "/y/z.txt"), "y/z.txt");
        // existe() looks at the link and not at its target, so a link left dangling would still
        // count as present.
        EXPECT_EQ(existe(link), c.link_fica);
        if (!c.origem_eh_o_link) {
            EXPECT_EQ(conteudo(caminho("destino/origem/sub/b.txt")), "sub/b.txt");
            // The origin's own files went; its folders too, unless the link keeps one.
            EXPECT_FALSE(existe(caminho("origem/sub/b.txt")));
            EXPECT_EQ(existe(caminho("origem")), c.link_fica);
        }
    }
}

TEST_F(Movimento, RetomadoApagaAOrigemDoQueOInterrompidoJaCopiou) {
    const struct {
        const char* nome;
        Algoritmo algoritmo;
        bool b_difere;  // the copy of b.txt has the source's size and time, not its bytes
        // The copy of a.txt refuses to be opened for writing, as one without
        // write bits does (Windows flushes only through a writing handle).
        bool a_sem_escrita;
    } casos[] = {
        {"verificando, uma cópia diferente", Algoritmo::xxh3, true, false},
        {"sem verificação", Algoritmo::SEM_VERIFICACAO, false, false},
#ifndef _WIN32
        {"uma cópia que não se abre para escrita", Algoritmo::SEM_VERIFICACAO, false, true},
#endif
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("origem"));
        fs::remove_all(caminho("destino"));
        teste::construir(
            caminho("origem"),
            {{"a.txt", "conteudo a"}, {"b.txt", "conteudo b"}, {"c.txt", "conteudo c"}});
        // What the interrupted run, keeping dates, had named before it stopped.
        teste::construir(
            caminho("destino/origem"),
            {{"a.txt", "conteudo a"}, {"b.txt", c.b_difere ? "conteudo X" : "conteudo b"}});
        // Gives both copies their source's write time. The texts are ten bytes each, so "conteudo
        // X" matches "conteudo b" in size and date, and only reading the contents tells them
        // apart.
        for (const char* nome : {"a.txt", "b.txt"}) {
            const auto origem =
                ler_informacao(caminho(std::string("origem/") + nome), Links::seguir);
            ASSERT_TRUE(origem);
            auto copia =
                Arquivo::abrir(caminho(std::string("destino/origem/") + nome), {.escrever = true});
            ASSERT_TRUE(copia);
            // Through the layer: std::filesystem keeps whole seconds on Windows.
            ASSERT_TRUE(copia->definir_datas_e_atributos(0, 0, origem->escrita, 0));
        }

        // Cases run within one SetUp, so a rule from the previous case has to be dropped here. The
        // new rule comes after the loop above, which itself opens this copy for writing.
        injecao::limpar();
        if (c.a_sem_escrita) {
            injecao::falhar(
                {"abrir", injecao::Erro::acesso_negado, 1, false, "destino/origem/a.txt"});
        }

        Opcoes opcoes;
        opcoes.modo = Modo::mover;
        opcoes.manterDatas = true;
        opcoes.algoritmo = c.algoritmo;
        // An hour ago, in units of 100 ns: 36,000,000,000 below the present. The copies made above
        // are therefore later than the start of the run being resumed.
        opcoes.retomarDesde =
            static_cast<std::int64_t>(para_filetime({std::time(nullptr) - 3600, 0}));
        const Resultado r = executar({caminho("origem")}, opcoes);

        for (const auto& e : r.erros)
            ADD_FAILURE() << e.caminho << ": " << e.mensagem;
        EXPECT_FALSE(existe(caminho("origem/a.txt")));
        EXPECT_FALSE(existe(caminho("origem/c.txt")));
        EXPECT_EQ(conteudo(caminho("destino/origem/a.txt")), "conteudo a");
        EXPECT_EQ(conteudo(caminho("destino/origem/c.txt")), "conteudo c");
        if (c.b_difere) {
            // Not proven equal: the source stays, and the result says so.
            EXPECT_EQ(conteudo(caminho("origem/b.txt")), "conteudo b");
            // Fatal, because the next line indexes the first element.
            ASSERT_EQ(r.pulados.size(), 1u);
            EXPECT_EQ(r.pulados[0].caminho, longo(caminho("origem/b.txt")));
            // a.txt counts as copied although its copy was already there; with c.txt that makes
            // two. Without the differing b.txt the count is three.
            EXPECT_EQ(r.arquivos_copiados, 2u);
        } else {
            EXPECT_FALSE(existe(caminho("origem")));
            EXPECT_TRUE(r.pulados.empty());
            EXPECT_EQ(r.arquivos_copiados, 3u);
        }
    }
}

#ifndef _WIN32
TEST_F(Movimento, PastaCriadaGuardaOsBitsDaOrigem) {
    teste::construir(caminho("origem"),
                     {{"privada/a.txt"}, {"aberta/b.txt"}, {"so_leitura/c.txt"}});
    ::chmod(caminho("origem").c_str(), 0700);
    ::chmod(caminho("origem/privada").c_str(), 0700);
    ::chmod(caminho("origem/aberta").c_str(), 0777);
    ::chmod(caminho("origem/so_leitura").c_str(), 0555);
    // umask can only be read by setting it, so it is set to 0 and put back at once.
    const ::mode_t mascara = ::umask(0);
    ::umask(mascara);

    const Resultado r = executar({caminho("origem")}, {});

    // Checks from here on don't abort the test: an early return would skip the final chmod calls,
    // which give the read-only folders their write bit back so that they can be emptied and
    // deleted.
    EXPECT_TRUE(r.erros.empty());
    const auto modo = [&](const std::string& relativo) {
        struct stat s {};
        EXPECT_EQ(::stat(caminho(relativo).c_str(), &s), 0) << relativo;
        // Drops the file type and keeps the permission bits, including setuid, setgid and sticky.
        return s.st_mode & 07777;
    };
    EXPECT_EQ(modo("destino/origem"), 0700u & ~mascara);
    EXPECT_EQ(modo("destino/origem/privada"), 0700u & ~mascara);
    // The process's mask still applies: with a umask of 022, 0777 becomes 0755, while 0700 and
    // 0555 stay as they are.
    EXPECT_EQ(modo("destino/origem/aberta"), 0777u & ~mascara);
    EXPECT_EQ(modo("destino/origem/so_leitura"), 0555u & ~mascara);
    // An ordinary user can't create a file in a folder that already has mode 0555, so the folder's
    // final bits must not get in the way of its contents.
    EXPECT_EQ(conteudo(caminho("destino/origem/so_leitura/c.txt")), "so_leitura/c.txt");
    ::chmod(caminho("origem/so_leitura").c_str(), 0755);
    ::chmod(caminho("destino/origem/so_leitura").c_str(), 0755);
}
#endif

}  // namespace
}  // namespace motor
