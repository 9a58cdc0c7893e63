/*
 * Runs complete copy and move requests on real trees and compares the returned Resultado, the
 * progress counters and the trees left on disk. Execucao::executar starts a request with new
 * counters but the same controle_, so a test that cancels first gets a cancelled run; Lista does
 * the same for explicit source and destination pairs. teste::ler_arvore turns a tree into a map
 * from relative path to content, with "<pasta>" for a folder, so one comparison covers names,
 * bytes and empty folders. The tests ahead of the fixture check worker counts, block sizes and
 * batch cutting without copying.
 */
#include "motor/executar.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "arvore_teste.h"
#include "motor/blocos.h"
#include "motor/copiar.h"
#include "motor/dimensionamento.h"
#include "motor/trabalhador.h"
#include "motor/win/caminhos.h"
#include "motor/win/erros.h"
#include "motor/win/volumes.h"
#include "temporario_teste.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
using teste::Entrada;
using Arvore = std::map<std::string, std::string>;

constexpr std::uint64_t MIB = std::uint64_t{1} << 20;

template <class F>
Opcoes com(F mudar) {
    Opcoes o;
    mudar(o);
    return o;
}

// Both functions get the options and the two drive types and touch no disk, so the rows are plain
// input and output.
TEST(Dimensionamento, TrabalhadoresEBlocosPelosTiposDeUnidade) {
    using T = TipoUnidade;
    struct Caso {
        const char* nome;
        Opcoes opcoes;
        T origem;
        T destino;
        std::uint64_t trabalhadores;
        std::uint64_t bloco;
    };
    // An HDD holds the workers to 4 as source and to 8 as destination, so HDD to HDD gives 4; on
    // either side it brings 8 MiB blocks. Given values are brought into range: 0 workers become 1
    // and 100000 become 128, while a block of 5000 bytes rises to 8192 and 2^40 falls to 64 MiB. A
    // block of 0 means choosing by drive type.
    const Caso casos[] = {
        {"HDD para SSD", {}, T::HDD, T::SSD, 4, 8 * MIB},
        {"SSD para HDD", {}, T::SSD, T::HDD, 8, 8 * MIB},
        {"NVMe para NVMe", {}, T::NVMe, T::NVMe, 32, 4 * MIB},
        {"rede para USB", {}, T::Rede, T::USB, 8, 4 * MIB},
        {"rede para rede", {}, T::Rede, T::Rede, 16, 4 * MIB},
        {"desconhecido para NVMe", {}, T::Desconhecido, T::NVMe, 8, 4 * MIB},
        {"HDD para HDD", {}, T::HDD, T::HDD, 4, 8 * MIB},
        {"discreto", com([](Opcoes& o) { o.discreto = true; }), T::NVMe, T::SSD, 4, 4 * MIB},
        {"paralelos 12 discreto", com([](Opcoes& o) {
             // discreto wins over an explicit count: 12 workers are asked for and 4 come out.
             o.paralelos = 12;
             o.discreto = true;
         }),
         T::NVMe, T::NVMe, 4, 4 * MIB},
        {"paralelos 0", com([](Opcoes& o) { o.paralelos = 0; }), T::HDD, T::HDD, 1, 8 * MIB},
        {"paralelos demais", com([](Opcoes& o) { o.paralelos = 100000; }), T::SSD, T::SSD, 128,
         4 * MIB},
        {"bloco 0", com([](Opcoes& o) { o.bloco = 0; }), T::HDD, T::SSD, 4, 8 * MIB},
        {"bloco desalinhado", com([](Opcoes& o) { o.bloco = 5000; }), T::SSD, T::SSD, 32, 8192},
        {"bloco enorme", com([](Opcoes& o) { o.bloco = 1ull << 40; }), T::SSD, T::HDD, 8, 64 * MIB},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(trabalhadores_pedido(c.opcoes, c.origem, c.destino), c.trabalhadores);
        EXPECT_EQ(bloco_pedido(c.opcoes, c.origem, c.destino), c.bloco);
    }
    // The walk gets four threads, or a single one when the argument for discreto is true.
    EXPECT_EQ(enumeradores(false), 4u);
    EXPECT_EQ(enumeradores(true), 1u);
}

// A list has no pair of drive types to go by, so the count comes from the options alone.
TEST(Dimensionamento, TrabalhadoresDeUmaLista) {
    struct Caso {
        Opcoes opcoes;
        std::uint64_t esperado;
    };
    const Caso casos[] = {
        {{}, TRABALHADORES_LISTA},
        {com([](Opcoes& o) { o.paralelos = 0; }), 1},
        {com([](Opcoes& o) { o.paralelos = 3; }), 3},
        {com([](Opcoes& o) {
             // With discreto the requested number plays no part: 1 here and 50 in the next row
             // both give LIMITE_DISCRETO.
             o.paralelos = 1;
             o.discreto = true;
         }),
         LIMITE_DISCRETO},
        {com([](Opcoes& o) {
             o.paralelos = 50;
             o.discreto = true;
         }),
         LIMITE_DISCRETO},
    };
    for (const auto& c : casos)
        EXPECT_EQ(trabalhadores_lista(c.opcoes), c.esperado);
}

// Unlike the walk, which fills batches while listing, this cuts a finished vector. Both close a
// batch by count or by bytes.
TEST(Lotes, CortadosEmOrdemComOUltimoMaisCurto) {
    constexpr std::uint64_t M = std::uint64_t{1} << 20;
    struct Caso {
        std::vector<std::uint64_t> bytes;  // one size per item
        // Largest number of items in a batch. Zero works as 1, so the cut still moves forward.
        std::uint64_t tamanho;
        std::vector<std::size_t> lotes;
    };
    // LOTE_BYTES - 1 plus 1 reaches the byte limit exactly, so the batch closes with two items and
    // the third stands alone. An item larger than the limit is not refused; it travels in a batch
    // of its own.
    const Caso casos[] = {
        {{}, 4, {}},
        {{1, 1, 1, 1}, 4, {4}},
        {{1, 1, 1, 1, 1}, 4, {4, 1}},
        {{1, 1, 1}, 0, {1, 1, 1}},
        {{1, 1, 1}, UINT64_MAX, {3}},
        // Large files close a batch at LOTE_BYTES, long before the count.
        {std::vector<std::uint64_t>(10, 8 * M), 64, {4, 4, 2}},
        {{LOTE_BYTES - 1, 1, 1}, 64, {2, 1}},
        {{LOTE_BYTES + 1, 1}, 64, {1, 1}},
    };
    for (const auto& c : casos) {
        std::vector<ItemCopia> itens(c.bytes.size());
        for (std::size_t i = 0; i < itens.size(); ++i) {
            // The position serves as the name, so order can be checked after the cut.
            itens[i].origem = std::to_string(i);
            itens[i].tamanho = c.bytes[i];
        }
        const auto lotes = cortar_em_lotes(itens, c.tamanho);
        std::vector<std::size_t> tamanhos;
        // Runs on across the batches without starting again, so an item skipped, repeated or moved
        // breaks the sequence. The sizes compared below show that none was lost at the end.
        std::size_t proximo = 0;
        for (const auto& lote : lotes) {
            tamanhos.push_back(lote.size());
            for (const auto& item : lote)
                EXPECT_EQ(item.origem, std::to_string(proximo++));
        }
        EXPECT_EQ(tamanhos, c.lotes);
    }
}

// The batch size is read once per process, so each value is tried in a fresh one.
TEST(Lotes, VelkoraLoteLidoNoInicioDoProcesso) {
    // This style runs the test program anew for each check. A plain fork would inherit a batch
    // size the parent had already read.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Caso {
        const char* valor;
        std::uint64_t esperado;
    };
    // A sign is accepted. Zero and a leading space are not, and both fall back to LOTE_PADRAO.
    const Caso casos[] = {{"32", 32}, {"+32", 32}, {"0", LOTE_PADRAO}, {" 5", LOTE_PADRAO}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.valor);
        // The child sets the variable, reads the size, changes the variable to 7 and reads again:
        // the second answer must equal the first. Expectations failing in a child do not reach the
        // parent, so the verdict travels in the exit code.
        EXPECT_EXIT(
            {
                ::setenv("VELKORA_LOTE", c.valor, 1);
                const bool certo = tamanho_lote() == c.esperado;
                ::setenv("VELKORA_LOTE", "7", 1);
                std::exit(certo && tamanho_lote() == c.esperado ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// Fixture for whole requests. It keeps the counters and the control object as members so that a
// test can cancel before a run and read progress after it.
class Execucao : public teste::PastaTemporaria {
  protected:
    // The substituted mount roots are shared by the process. Resetting them here also covers a
    // test that an ASSERT ended early.
    void TearDown() override {
        definir_raizes_sistema({});
        PastaTemporaria::TearDown();
    }

    Resultado executar(std::vector<std::string> origens, const std::string& destino,
                       const Opcoes& opcoes = {}) {
        // New counters for each request, so tests that run several compare each with its own
        // totals. controle_ is deliberately not renewed: once cancelled, it stays so for the rest
        // of the test.
        progresso_ = std::make_shared<Progresso>();
        return executar_pedido({opcoes, std::move(origens), destino}, progresso_, controle_);
    }

    // A path below the folder as a run reports it: in the form the engine
    // works with (on Windows the \\?\ one).
    std::string longo(const std::string& relativo) const {
        return *caminho_longo(caminho(relativo));
    }

    // The last-write and access times, through the one call both systems have.
    static void definir_datas(const std::string& c, timespec acesso, timespec escrita) {
        auto pasta = Arquivo::abrir(c, {.pasta = true});
        // ASSERT leaves this helper and not the calling test, and it needs the void return type.
        ASSERT_TRUE(pasta) << c;
        ASSERT_TRUE(
            pasta->definir_datas_e_atributos(0, para_filetime(acesso), para_filetime(escrita), 0));
    }

    // Set from the start because Lista runs without going through the method that renews it.
    std::shared_ptr<Progresso> progresso_ = std::make_shared<Progresso>();
    std::shared_ptr<Controle> controle_ = std::make_shared<Controle>();
};

const std::vector<Entrada> ARVORE = {
    {"a.txt"},
    {".oculto"},
    {"grande.bin", std::string(3 * MIB + 17, 'g')},
    {"sub/b.txt"},
    {"sub/.escondida/c.txt"},
    {"sub/fundo/mais/d.txt"},
    {"sub/node_modules/pacote/e.js"},
    {"sub/so_filtrados/f.log"},
    {"vazia/"},
    {"vazia_funda/nada/"},
};

// Works on its own copy and erases exact keys, not subtrees, so a folder and everything below it
// must be named one by one. A key that is not there is ignored.
Arvore sem(Arvore arvore, std::initializer_list<const char*> chaves) {
    for (const char* c : chaves)
        arvore.erase(c);
    return arvore;
}

TEST_F(Execucao, ArvoreCopiadaByteAByteComFiltrosEPastasVazias) {
    teste::construir(caminho("origem"), ARVORE);
    const Arvore tudo = teste::ler_arvore(caminho("origem"));
    struct Caso {
        const char* nome;
        Opcoes opcoes;
        Arvore esperada;
    };
    // By default, folders that end up empty are removed, and that climbs: vazia_funda goes once
    // nada has gone. In the last row sub/so_filtrados goes as well, because its single file was
    // filtered.
    const Caso casos[] = {
        {"pastas vazias mantidas", com([](Opcoes& o) { o.copiarPastasVazias = true; }), tudo},
        {"pastas vazias removidas", {}, sem(tudo, {"vazia", "vazia_funda", "vazia_funda/nada"})},
        {"ocultos e padrões", com([](Opcoes& o) {
             o.ignorarOcultos = true;
             o.ignorarPadroes = {"node_modules", "*.log"};
         }),
         sem(tudo, {".oculto", "sub/.escondida", "sub/.escondida/c.txt", "sub/node_modules",
                    "sub/node_modules/pacote", "sub/node_modules/pacote/e.js", "sub/so_filtrados",
                    "sub/so_filtrados/f.log", "vazia", "vazia_funda", "vazia_funda/nada"})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("destino"));
        // Compared again after the run: a file or folder left open would raise the count.
        const auto descritores = teste::descritores_abertos();
        // Neither dois nor niveis exists, so the run has to make the whole chain down to the
        // destination.
        const Resultado r = executar({caminho("origem")}, caminho("destino/dois/niveis"), c.opcoes);
        EXPECT_EQ(teste::descritores_abertos(), descritores);
        // front() is evaluated only when the expectation fails, and then the list is not empty.
        EXPECT_TRUE(r.erros.empty()) << r.erros.front().caminho << ": " << r.erros.front().mensagem;
        EXPECT_EQ(teste::ler_arvore(caminho("destino/dois/niveis/origem")), c.esperada);
        std::uint64_t arquivos = 0;
        std::uint64_t bytes = 0;
        for (const auto& [rel, conteudo] : c.esperada) {
            // Folders count neither as files nor as bytes.
            if (conteudo == "<pasta>") continue;
            ++arquivos;
            bytes += conteudo.size();
        }
        EXPECT_EQ(r.arquivos_copiados, arquivos);
        EXPECT_EQ(r.bytes_copiados, bytes);
        EXPECT_EQ(progresso_->arquivos_encontrados.load(), arquivos);
        EXPECT_TRUE(progresso_->enumeracao_concluida.load());
        EXPECT_FALSE(r.cancelada);
        EXPECT_EQ(r.renomeados, 0u);
        EXPECT_GT(r.duracao.count(), 0);
        // Copying must leave the source tree as it was, in each of the rows.
        EXPECT_EQ(teste::ler_arvore(caminho("origem")), tudo);
    }
}

TEST_F(Execucao, PastaQueExistiaEODestinoNuncaSaoRemovidos) {
    // Both folders hold just a hidden file, so both copies end up empty. What differs is who made
    // them.
    teste::construir(caminho("origem"), {{"so_oculto/.x"}, {"ja_existia/.y"}});
    fs::create_directories(caminho("destino/origem/ja_existia"));
    const Resultado r = executar({caminho("origem")}, caminho("destino"),
                                 com([](Opcoes& o) { o.ignorarOcultos = true; }));
    EXPECT_TRUE(r.erros.empty());
    // so_oculto was made by the run and is gone; ja_existia stays although it is just as empty.
    EXPECT_EQ(teste::ler_arvore(caminho("destino")),
              (Arvore{{"origem", "<pasta>"}, {"origem/ja_existia", "<pasta>"}}));
}

TEST_F(Execucao, DatasEPermissoesDasPastasAplicadasNoFim) {
    teste::construir(caminho("origem"), {{"sub/fundo/a.txt"}});
    {
        // Closed at the end of the block, before the dates are set and the run starts.
        auto sub = Arquivo::abrir(caminho("origem/sub"), {.pasta = true});
        ASSERT_TRUE(sub);
        ASSERT_TRUE(sub->definir_modo(0750));
    }
    // Access and write times are far apart, so taking one for the other would show.
    const timespec tempos[2] = {{1000000000, 0}, {1200000000, 500}};
    for (const char* p : {"origem/sub/fundo", "origem/sub", "origem"}) {
        definir_datas(caminho(p), tempos[0], tempos[1]);
    }
    // A folder's write time changes whenever an entry is made in it, so the dates have to go on
    // after its contents. If they were applied early, the copy would show the time of the run.
    const Resultado r = executar({caminho("origem")}, caminho("destino"), com([](Opcoes& o) {
                                     o.manterDatas = true;
                                     o.copiarPermissoes = true;
                                 }));
    EXPECT_TRUE(r.erros.empty());
    // The empty name stands for the copied origin itself, which gets its dates like the folders
    // inside it.
    for (const char* p : {"sub/fundo", "sub", ""}) {
        SCOPED_TRACE(p);
        const auto copia = ler_informacao(juntar(caminho("destino/origem"), p), Links::seguir);
        ASSERT_TRUE(copia);
        EXPECT_EQ(copia->escrita, para_filetime(tempos[1]));
    }
#ifdef _WIN32
    GTEST_SKIP() << "as datas foram conferidas; permissões aqui são listas de acesso, que as "
                    "unidades do Wine não guardam";
#endif
    EXPECT_EQ(ler_informacao(caminho("destino/origem/sub"), Links::seguir)->modo, 0750u);
}

TEST_F(Execucao, OrigensArquivoRaizAusenteEDestinoImpossivel) {
    teste::construir(caminho("origem"), {{"x.txt"}, {"y.txt", "conteudo"}});
    // The root has no name to be copied under: it adds neither an error nor a file. The missing
    // origin becomes an error, and the file after it is still copied.
    const Resultado r =
        executar({caminho("origem/x.txt"), "/", caminho("ausente"), caminho("origem/y.txt")},
                 caminho("destino"));
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_EQ(r.erros[0].caminho, longo("ausente"));
    EXPECT_EQ(r.erros[0].mensagem, mensagem_sistema(injecao::erro_de(ENOENT)));
    EXPECT_FALSE(r.erros[0].destino);
    // An origin that is missing goes into the result's list without being counted in the progress
    // errors.
    EXPECT_EQ(progresso_->erros.load(), 0u);
    EXPECT_EQ(r.arquivos_copiados, 2u);
    EXPECT_EQ(teste::ler_arvore(caminho("destino")),
              (Arvore{{"x.txt", "x.txt"}, {"y.txt", "conteudo"}}));

    // A regular file where a parent folder is needed, so making the destination fails with
    // ENOTDIR.
    teste::construir(raiz_, {{"arquivo", "no caminho"}});
    const Resultado falhou = executar({caminho("origem")}, caminho("arquivo/destino"));
    ASSERT_EQ(falhou.erros.size(), 1u);
    EXPECT_EQ(falhou.erros[0].caminho, caminho("arquivo/destino"));
    EXPECT_EQ(falhou.erros[0].mensagem,
              std::string(MENSAGEM_CRIAR_DESTINO) + mensagem_sistema(injecao::erro_de(ENOTDIR)));
    // Without a destination the request ends before it begins: no duration, and the enumeration is
    // not marked as finished.
    EXPECT_EQ(falhou.duracao.count(), 0);
    EXPECT_FALSE(progresso_->enumeracao_concluida.load());
}

TEST_F(Execucao, DestinoDentroDaOrigemRecusadoSoParaEla) {
    teste::construir(caminho("origem"), {{"a.txt"}, {"sub/b.txt"}});
    teste::construir(caminho("outra"), {{"c.txt"}});
    const bool links = links_simbolicos();
    if (links) fs::create_directory_symlink(caminho("origem"), caminho("atalho"));
    // Taken before any run. It is the reference for every combination of mode and destination
    // below.
    const Arvore antes = teste::ler_arvore(caminho("origem"));
    struct Caso {
        const char* nome;
        const char* destino;
        std::string_view mensagem;
    };
    // The empty destination is the temporary folder itself, where the copy of origem would fall on
    // origem. atalho leads to the origin, so that row is inside it although the text of the path
    // does not say so.
    const Caso casos[] = {
        {"dentro", "origem/sub/destino", MENSAGEM_DESTINO_NA_ORIGEM},
        {"dentro por um link", "atalho/sub/por_link", MENSAGEM_DESTINO_NA_ORIGEM},
        {"a própria", "origem", MENSAGEM_DESTINO_E_ORIGEM},
        {"a pasta de cima", "", MENSAGEM_DESTINO_E_ORIGEM},
        // Only once "nao_ha" is made does "nao_ha/.." lead anywhere.
        {"a pasta de cima depois de uma que não há", "nao_ha/..", MENSAGEM_DESTINO_E_ORIGEM},
    };
    // Moving is tried as well because it has more to lose: a wrongly accepted request could delete
    // the source.
    for (const Modo modo : {Modo::copiar, Modo::mover}) {
        for (const auto& c : casos) {
            SCOPED_TRACE(c.nome);
            if (!links && std::string_view(c.destino).starts_with("atalho")) continue;
            // The second origin has nothing to do with the refusal and shows that the request goes
            // on without the first.
            const Resultado r = executar({caminho("origem"), caminho("outra/c.txt")},
                                         caminho(c.destino), com([&](Opcoes& o) {
                                             o.modo = modo;
                                             // With this policy a file that met itself would be
                                             // replaced, so a missing refusal would damage the
                                             // source.
                                             o.seJaExistir = SeJaExistir::substituir;
                                         }));
            ASSERT_EQ(r.erros.size(), 1u);
            EXPECT_EQ(r.erros[0].caminho, longo("origem"));
            EXPECT_EQ(r.erros[0].mensagem, c.mensagem);
            // The other origin goes through, copied or (moving) renamed.
            EXPECT_EQ(r.arquivos_copiados + r.renomeados, 1u);
            // The refused origin is left exactly as it was, apart from the
            // destination folder the request itself made inside it.
            Arvore agora = teste::ler_arvore(caminho("origem"));
            // Drops only names that were not there before. A lost or altered original still makes
            // the comparison fail.
            std::erase_if(agora, [&](const auto& e) { return antes.count(e.first) == 0; });
            EXPECT_EQ(agora, antes);
            // The move took c.txt away, and the next row needs it again.
            if (modo == Modo::mover) teste::construir(caminho("outra"), {{"c.txt"}});
        }
    }
    if (!links) GTEST_SKIP() << "os outros casos passaram; este sistema não cria links simbólicos";
}

// With no other origin to serve, the refusal has to come before any folder is made. In the test
// above, the second origin still needed the destination.
TEST_F(Execucao, DestinoDentroDaUnicaOrigemRecusadoSemCriarNada) {
    teste::construir(caminho("origem"), {{"a.txt"}, {"sub/b.txt"}});
    const bool links = links_simbolicos();
    if (links) fs::create_directory_symlink(caminho("origem"), caminho("atalho"));
    const Arvore antes = teste::ler_arvore(caminho("origem"));
    for (const char* destino : {"origem/novo", "origem/sub/dois/niveis", "atalho/por_link"}) {
        SCOPED_TRACE(destino);
        if (!links && std::string_view(destino).starts_with("atalho")) continue;
        const Resultado r = executar({caminho("origem")}, caminho(destino));
        ASSERT_EQ(r.erros.size(), 1u);
        EXPECT_EQ(r.erros[0].caminho, longo("origem"));
        EXPECT_EQ(r.erros[0].mensagem, MENSAGEM_DESTINO_NA_ORIGEM);
        // The whole tree is compared with nothing filtered out, so even an empty destination
        // folder left inside the origin would show.
        EXPECT_EQ(teste::ler_arvore(caminho("origem")), antes);
    }
    if (!links) GTEST_SKIP() << "os outros casos passaram; este sistema não cria links simbólicos";
}

// An origin ending in "." or ".." stands for the folder it names, never for a
// name ".." that would put its copy above the destination.
TEST_F(Execucao, OrigemTerminadaEmPontoEAPastaQueElaNomeia) {
    const std::vector<Entrada> arvore = {{"a/g.txt"}, {"a/b/f.txt"}};
    struct Caso {
        const char* nome;
        const char* origem;
        Modo modo;
    };
    // a/b/.. names a, so the copy must arrive as dst/a. The last row moves, and then the folder a
    // itself has to go.
    const Caso casos[] = {
        {"..", "a/b/..", Modo::copiar},
        {"../.", "a/b/../.", Modo::copiar},
        {".", "a/.", Modo::copiar},
        // The link's "..": the folder above its target, not the link's own.
        {"link/..", "atalho/..", Modo::copiar},
        {".. movida", "a/b/..", Modo::mover},
    };
    const bool links = links_simbolicos();
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        if (!links && std::string_view(c.origem).starts_with("atalho")) continue;
        // Clears the whole temporary folder, because rows leave copies, links and, in the last
        // one, a moved source.
        fs::remove_all(raiz_);
        // The link stands far from its target, so the two readings of atalho/.. differ: by text it
        // is longe, through the link it is fonte/a.
        fs::create_directories(caminho("longe"));
        teste::construir(caminho("fonte"), arvore);
        const Arvore original = teste::ler_arvore(caminho("fonte/a"));
        if (links) fs::create_directory_symlink(caminho("fonte/a/b"), caminho("longe/atalho"));
        const std::string origem = std::string(c.origem).starts_with("atalho")
                                       ? caminho("longe/" + std::string(c.origem))
                                       : caminho("fonte/" + std::string(c.origem));
        const Resultado r =
            executar({origem}, caminho("saida/dst"), com([&](Opcoes& o) { o.modo = c.modo; }));
        EXPECT_TRUE(r.erros.empty()) << r.erros.front().caminho << ": " << r.erros.front().mensagem;
        EXPECT_EQ(teste::ler_arvore(caminho("saida/dst/a")), original);
        // Everything under saida is the copied tree plus two entries, dst and dst/a. One more
        // would mean something was written above or beside the destination.
        EXPECT_EQ(teste::ler_arvore(caminho("saida")).size(), original.size() + 2);
        if (c.modo == Modo::mover) {
            EXPECT_FALSE(existe(caminho("fonte/a")));
        } else {
            EXPECT_EQ(teste::ler_arvore(caminho("fonte/a")), original);
        }
    }
    if (!links) GTEST_SKIP() << "os outros casos passaram; este sistema não cria links simbólicos";
}

// Below the destination the user chose, a link where a folder is needed is
// never written through: what would go inside it fails, and what it leads to
// is left as it was, whatever the policy.
TEST_F(Execucao, LinkNoLugarDeUmaPastaDoDestinoNuncaEPercorrido) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    struct Caso {
        const char* nome;
        const char* link;  // below raiz/dst
        const char* alvo;
    };
    // The link stands in for the whole copied origin or for one folder in it. In the last row it
    // leads nowhere, and writing through it would make fora/nao_ha appear.
    const Caso casos[] = {{"a pasta da origem", "src", "fora"},
                          {"uma subpasta", "src/dirx", "fora"},
                          {"um link que não leva a nada", "src/dirx", "fora/nao_ha"}};
    for (const auto& c : casos) {
        // The policy decides about files that already exist; none of the three may turn a link
        // into a usable folder.
        for (const SeJaExistir politica :
             {SeJaExistir::substituir, SeJaExistir::manterAmbos, SeJaExistir::perguntar}) {
            SCOPED_TRACE(c.nome + std::string(" / ") + std::to_string(static_cast<int>(politica)));
            fs::remove_all(raiz_);
            teste::construir(caminho("src"), {{"a.txt"}, {"dirx/f"}, {"dirx/a.txt"}});
            // The same file names as in dirx with other content, so a write through the link would
            // show as a changed "antigo" or as an extra file.
            teste::construir(caminho("fora"), {{"f", "antigo"}, {"a.txt", "antigo"}});
            const Arvore fora = teste::ler_arvore(caminho("fora"));
            // Makes just the folders above the link; the last name has to stay free for the link
            // itself.
            fs::create_directories(pasta_pai(caminho("dst/" + std::string(c.link))));
            fs::create_directory_symlink(caminho(c.alvo), caminho("dst/" + std::string(c.link)));
            const Resultado r = executar({caminho("src")}, caminho("dst"),
                                         com([&](Opcoes& o) { o.seJaExistir = politica; }));
            EXPECT_EQ(teste::ler_arvore(caminho("fora")), fora);
            // A single error for the folder, not one for each file that would have gone into it.
            ASSERT_EQ(r.erros.size(), 1u);
            EXPECT_EQ(r.erros[0].caminho, longo("dst/" + std::string(c.link)));
            EXPECT_EQ(r.erros[0].mensagem, MENSAGEM_LINK_NO_DESTINO);
            EXPECT_FALSE(r.erros[0].destino);
            // The files behind the link are not offered as conflicts either, not even with
            // perguntar.
            EXPECT_TRUE(r.conflitos.empty());
        }
    }

    // The destination folder itself may be a link: the user chose it.
    fs::remove_all(raiz_);
    teste::construir(caminho("src"), {{"a.txt"}});
    fs::create_directories(caminho("fora"));
    fs::create_directory_symlink(caminho("fora"), caminho("dst"));
    const Resultado r = executar({caminho("src")}, caminho("dst"));
    EXPECT_TRUE(r.erros.empty());
    EXPECT_EQ(conteudo(caminho("fora/src/a.txt")), "a.txt");
}

// Without filters and with nothing of that name at the destination, the origin can be renamed in
// one step.
TEST_F(Execucao, MoverNoMesmoVolumeRenomeiaAOrigemInteira) {
    teste::construir(caminho("origem"), ARVORE);
    const Arvore tudo = teste::ler_arvore(caminho("origem"));
    const Resultado r = executar({caminho("origem")}, caminho("destino"),
                                 com([](Opcoes& o) { o.modo = Modo::mover; }));
    EXPECT_TRUE(r.erros.empty());
    // Counts origins, not files: the whole tree is one rename.
    EXPECT_EQ(r.renomeados, 1u);
    EXPECT_EQ(r.arquivos_copiados, 0u);
    // No file was enumerated, so the tree was not walked for copying.
    EXPECT_EQ(progresso_->arquivos_encontrados.load(), 0u);
    EXPECT_FALSE(existe(caminho("origem")));
    // The empty folders arrive too, although copiarPastasVazias is off: a rename takes the tree as
    // it is and removes nothing.
    EXPECT_EQ(teste::ler_arvore(caminho("destino/origem")), tudo);
}

TEST_F(Execucao, MoverComFiltrosOuDestinoExistenteCopiaEApagaSoOQueFoi) {
    struct Caso {
        const char* nome;
        Opcoes opcoes;
        bool destino_existe;
        // What has to remain in the source afterwards. An empty map means that the origin folder
        // itself is gone.
        Arvore fica;
    };
    // Sets the mode and then applies the row's own changes, so a row cannot forget to move.
    const auto mover = [](auto mais) {
        return com([&](Opcoes& o) {
            o.modo = Modo::mover;
            mais(o);
        });
    };
    // Each row has a reason against renaming the origin whole: a folder of that name is already
    // there, or a filter would leave something behind that a rename would carry along.
    const Caso casos[] = {
        {"pasta com o nome no destino",
         mover([](Opcoes& o) { o.copiarPastasVazias = true; }),
         true,
         {}},
        {"padrões",
         mover([](Opcoes& o) { o.ignorarPadroes = {"*.log"}; }),
         false,
         {{"sub", "<pasta>"},
          {"sub/so_filtrados", "<pasta>"},
          {"sub/so_filtrados/f.log", "sub/so_filtrados/f.log"},
          // Empty source folders whose copies were removed stay where they are.
          {"vazia", "<pasta>"},
          {"vazia_funda", "<pasta>"},
          {"vazia_funda/nada", "<pasta>"}}},
        {"ocultos",
         mover([](Opcoes& o) {
             // sub stays because .escondida is still in it. vazia goes, since its copy is kept at
             // the destination.
             o.ignorarOcultos = true;
             o.copiarPastasVazias = true;
         }),
         false,
         {{".oculto", ".oculto"},
          {"sub", "<pasta>"},
          {"sub/.escondida", "<pasta>"},
          {"sub/.escondida/c.txt", "sub/.escondida/c.txt"}}},
        {"tamanho máximo",
         mover([](Opcoes& o) {
             // grande.bin has 3 MiB and 17 bytes, which is over the limit of 1 MiB, so it is the
             // one file left behind.
             o.tamanhoMaximo = MIB;
             o.copiarPastasVazias = true;
         }),
         false,
         {{"grande.bin", std::string(3 * MIB + 17, 'g')}}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("origem"));
        fs::remove_all(caminho("destino"));
        teste::construir(caminho("origem"), ARVORE);
        const Arvore tudo = teste::ler_arvore(caminho("origem"));
        // Renaming onto this folder would have to merge two trees, so the files are copied and
        // then deleted one by one.
        if (c.destino_existe) fs::create_directories(caminho("destino/origem"));
        const Resultado r = executar({caminho("origem")}, caminho("destino"), c.opcoes);
        EXPECT_TRUE(r.erros.empty());
        EXPECT_EQ(r.renomeados, 0u);
        EXPECT_EQ(teste::ler_arvore(caminho("origem")), c.fica);
        // The origin folder goes exactly when nothing was left in it.
        EXPECT_EQ(existe(caminho("origem")), !c.fica.empty());
        // Whatever left the source is at the destination, byte for byte.
        const Arvore copia = teste::ler_arvore(caminho("destino/origem"));
        for (const auto& [rel, conteudo] : tudo) {
            // A file is in one place or the other: one that stays must not have been copied.
            // Folders are skipped because they may rightly stand on both sides, or be gone from
            // the destination when empty.
            if (c.fica.count(rel) != 0 && conteudo != "<pasta>") {
                EXPECT_EQ(copia.count(rel), 0u) << rel;
            } else if (conteudo != "<pasta>") {
                EXPECT_EQ(copia.at(rel), conteudo) << rel;
            }
        }
    }
}

TEST_F(Execucao, MoverParaOutroVolumeCopiaEApagaCadaArquivo) {
    teste::construir(caminho("origem"), {{"a.txt"}, {"sub/b.txt"}, {"sub/fundo/c.txt"}});
    fs::create_directories(caminho("outro_volume"));
    // The destination sits on a mount of its own: no rename can take the origin.
    std::ofstream(caminho("mountinfo"))
        << "36 1 8:2 / / rw,relatime shared:1 - ext4 /dev/x rw\n"
        << "37 36 8:3 / " << caminho("outro_volume") << " rw,relatime shared:2 - ext4 /dev/y rw\n";
    // On the real disk both folders may well share a volume, where a rename would work. Zero
    // renames therefore shows that the volumes were told apart by this table.
    definir_raizes_sistema({caminho("mountinfo"), caminho("sys")});
    const Resultado r = executar({caminho("origem")}, caminho("outro_volume"),
                                 com([](Opcoes& o) { o.modo = Modo::mover; }));
    EXPECT_TRUE(r.erros.empty());
    EXPECT_EQ(r.renomeados, 0u);
    EXPECT_EQ(r.arquivos_copiados, 3u);
    EXPECT_FALSE(existe(caminho("origem")));
    // Three files and the two folders sub and sub/fundo.
    EXPECT_EQ(teste::ler_arvore(caminho("outro_volume/origem")).size(), 5u);
}

TEST_F(Execucao, CanceladaLimpaPastasCriadasEDeixaAOrigemAoMover) {
    teste::construir(caminho("origem"), {{"a.txt"}, {"sub/b.txt"}});
    fs::create_directories(caminho("destino/origem"));  // so no rename takes it whole
    // Cancelled before the run, and executar keeps this control object, so the request starts
    // already cancelled.
    controle_->cancelar();
    const Resultado r = executar({caminho("origem")}, caminho("destino"),
                                 com([](Opcoes& o) { o.modo = Modo::mover; }));
    EXPECT_TRUE(r.cancelada);
    EXPECT_EQ(r.arquivos_copiados, 0u);
    // sub is not there, and origem remains because it existed before the run.
    EXPECT_EQ(teste::ler_arvore(caminho("destino")), (Arvore{{"origem", "<pasta>"}}));
    // a.txt, sub and sub/b.txt: a cancelled move deletes nothing that was not copied.
    EXPECT_EQ(teste::ler_arvore(caminho("origem")).size(), 3u);
}

TEST_F(Execucao, CirculoDeLinksCopiadoUmaVez) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    teste::construir(caminho("origem"), {{"a.txt"}, {"sub/b.txt"}});
    teste::construir(caminho("fora"), {{"f.txt", "de fora"}});
    // Leads from sub back to the origin and, if followed, would repeat the tree inside itself. The
    // link after it leads outside and is safe to enter once.
    fs::create_directory_symlink("..", caminho("origem/sub/volta"));
    fs::create_directory_symlink(caminho("fora"), caminho("origem/sub/fora"));
    fs::create_symlink(caminho("fora/f.txt"), caminho("origem/f_link"));
    const Resultado r = executar({caminho("origem")}, caminho("destino"),
                                 com([](Opcoes& o) { o.seguirLinks = true; }));
    EXPECT_TRUE(r.erros.empty());
    // Links come out as what they lead to: f_link is a file with the target's content and sub/fora
    // a real folder. volta leaves no trace, not even an empty folder.
    EXPECT_EQ(teste::ler_arvore(caminho("destino/origem")),
              (Arvore{{"a.txt", "a.txt"},
                      {"f_link", "de fora"},
                      {"sub", "<pasta>"},
                      {"sub/b.txt", "sub/b.txt"},
                      {"sub/fora", "<pasta>"},
                      {"sub/fora/f.txt", "de fora"}}));
}

// Runs explicit pairs through executar_lista. Its executar hides the one inherited from Execucao,
// which therefore has to be called with its class name.
class Lista : public Execucao {
  protected:
    Resultado executar(const std::vector<ParCopia>& pares, const Opcoes& opcoes = {}) {
        // Uses the current progresso_ without renewing it, so two lists run in one test add to the
        // same counters.
        return executar_lista(pares, opcoes, progresso_, controle_);
    }
};

TEST_F(Lista, ParesComPastaArquivoAusenteEPastaDeDestinoQueSumiu) {
    teste::construir(caminho("origem"), {{"a.txt"}, {"b.txt"}, {"pasta/"}});
    // One pair for each outcome: copied, refused as a folder, missing, copied into folders that do
    // not exist yet, and skipped without an error because its source is empty.
    const Resultado r = executar({
        {caminho("origem/a.txt"), caminho("destino/a.txt")},
        {caminho("origem/pasta"), caminho("destino/pasta")},
        {caminho("origem/ausente"), caminho("destino/ausente")},
        {caminho("origem/b.txt"), caminho("destino/sumiu/fundo/b.txt")},
        {"", caminho("destino/vazio")},
    });
    ASSERT_EQ(r.erros.size(), 2u);
    // The errors follow the order of the pairs, which lets the checks use positions.
    EXPECT_EQ(r.erros[0].caminho, longo("origem/pasta"));
    EXPECT_EQ(r.erros[0].mensagem, MENSAGEM_NAO_E_ARQUIVO);
    EXPECT_FALSE(r.erros[0].destino);
    EXPECT_EQ(r.erros[1].caminho, longo("origem/ausente"));
    EXPECT_EQ(r.erros[1].mensagem, mensagem_sistema(injecao::erro_de(ENOENT)));
    EXPECT_FALSE(r.erros[1].destino);
    EXPECT_EQ(r.arquivos_copiados, 2u);
    EXPECT_EQ(r.renomeados, 0u);
    // Pairs that failed the first look are not counted as found, and their errors stay out of the
    // progress counter.
    EXPECT_EQ(progresso_->arquivos_encontrados.load(), 2u);
    EXPECT_EQ(progresso_->erros.load(), 0u);
    EXPECT_TRUE(progresso_->enumeracao_concluida.load());
    // destino/pasta is absent: a refused pair leaves no folder behind.
    EXPECT_EQ(teste::ler_arvore(caminho("destino")), (Arvore{{"a.txt", "a.txt"},
                                                             {"sumiu", "<pasta>"},
                                                             {"sumiu/fundo", "<pasta>"},
                                                             {"sumiu/fundo/b.txt", "b.txt"}}));
}

// A list run makes the missing folders of a pair's destination: a retry of a
// file that failed in a folder the run made finds that folder gone, removed
// at the run's end because the failure left it empty.
TEST_F(Lista, RepeticaoRecriaAPastaQueORunRemoveuVazia) {
    teste::construir(caminho("o"), {{"sub/f.txt"}});
    // Strikes the opening of the source once, so the request fails on its only file and the retry
    // can read it.
    injecao::falhar({.operacao = "abrir", .erro = EIO, .sufixo = caminho("o/sub/f.txt")});
    const Resultado pedido = Execucao::executar({caminho("o")}, caminho("d"));
    ASSERT_EQ(pedido.erros.size(), 1u);
    // The error of a file copy carries its destination, and the retry below cannot be put together
    // without it.
    ASSERT_TRUE(pedido.erros[0].destino);
    EXPECT_FALSE(existe(caminho("d/o")));

    // A list with one pair, taken unchanged from the error. The missing folders d/o/sub have to be
    // made again before the file can be written.
    const Resultado r = executar({{pedido.erros[0].caminho, *pedido.erros[0].destino}},
                                 com([](Opcoes& o) { o.seJaExistir = SeJaExistir::substituir; }));
    EXPECT_TRUE(r.erros.empty()) << r.erros.front().mensagem;
    EXPECT_EQ(r.arquivos_copiados, 1u);
    EXPECT_EQ(conteudo(caminho("d/o/sub/f.txt")), "sub/f.txt");
}

TEST_F(Lista, ListaVaziaECanceladaNaoCopiamNada) {
    // An empty list is a finished run and not a failure: the enumeration is marked as done even
    // with nothing to enumerate.
    const Resultado vazia = executar({});
    EXPECT_EQ(vazia.arquivos_copiados, 0u);
    EXPECT_TRUE(vazia.erros.empty());
    EXPECT_FALSE(vazia.cancelada);
    EXPECT_TRUE(progresso_->enumeracao_concluida.load());

    teste::construir(caminho("origem"), {{"a.txt"}});
    controle_->cancelar();
    const Resultado cancelada = executar({{caminho("origem/a.txt"), caminho("destino/a.txt")}},
                                         com([](Opcoes& o) { o.discreto = true; }));
    EXPECT_TRUE(cancelada.cancelada);
    EXPECT_EQ(cancelada.arquivos_copiados, 0u);
    // The pair is valid, so without the cancellation this file would have been made.
    EXPECT_FALSE(existe(caminho("destino/a.txt")));
}

}  // namespace
}  // namespace motor
