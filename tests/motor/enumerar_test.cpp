/*
 * Runs the multithreaded folder walk over small trees built on disk and compares what came out
 * with what each table row expects. Caminhada::caminhar wires a context to a channel, queues the
 * origin, joins the walking threads and then drains batches, folder records and errors into a
 * Colhido. Since thread timing decides their order, origens and pastas reduce the results to sets
 * of relative paths before comparing. Failures are injected by operation and path suffix, and a
 * lost drive is imitated with a substitute mount table. The last two tests call aguardar_origem
 * and filtros_deixam_algo directly, without a walk.
 */
#include "motor/enumerar.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "arvore_teste.h"
#include "motor/copiar.h"
#include "motor/trabalhador.h"
#include "motor/win/caminhos.h"
#include "motor/win/injecao.h"
#include "temporario_teste.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
using teste::Entrada;

// Options with a few fields changed, readable in a table.
template <class F>
Opcoes com(F mudar) {
    // Returning the changed options by value lets a table row hold them inside an aggregate
    // initializer, where plain assignments could not stand.
    Opcoes o;
    mudar(o);
    return o;
}

// What one walk of raiz/origem into raiz/destino/origem produced.
struct Colhido {
    // In the order they were received. With several threads, batches of different folders may come
    // in any order, so tests compare sizes or sets.
    std::vector<Lote> lotes;
    // One for each folder met below the origin. The origin itself gets none: a/b/c.txt gives two
    // records, for a and a/b.
    std::vector<RegistroPasta> registros;
    std::vector<ErroArquivo> erros;
    // Shared with the context, which counts into it during the walk, so it can still be read once
    // the context is gone.
    std::shared_ptr<Progresso> progresso;

    // Flattens the batches into a new vector. Batch boundaries are lost here, so the tests about
    // batch sizes read lotes instead.
    std::vector<ItemCopia> itens() const {
        std::vector<ItemCopia> todos;
        for (const auto& l : lotes)
            todos.insert(todos.end(), l.begin(), l.end());
        return todos;
    }
};

// Fixture that keeps origem and destino side by side in one temporary folder. Tests that walk more
// than once clear the destination in between, because leftover folders would change criada and
// destino_novo.
class Caminhada : public teste::PastaTemporaria {
  protected:
    std::string origem() const { return caminho("origem"); }
    // Ends in the origin's own name, because the origin is placed under that name inside the
    // chosen folder.
    std::string destino() const { return caminho("destino/origem"); }

    // The part of `c` below `base`, with "/" between its names.
    std::string relativo(const std::string& c, const std::string& base) const {
        // The prefix has to end in a separator, or the result would begin with one and match no
        // expected name. With it, origem/sub/b.txt below origem gives sub/b.txt.
        const std::string pasta = juntar(base, "");
        // Searching from position 0 backwards can match only at the start, which makes this a
        // prefix test. EXPECT is used since ASSERT cannot return from a function that yields a
        // value.
        EXPECT_EQ(c.rfind(pasta, 0), 0u) << c;
        // generic_string turns Windows separators into "/", so one table of expected names serves
        // both systems.
        return fs::path(c.substr(pasta.size())).generic_string();
    }

    // Reduces the items to paths below the origin and checks on the way that every destination
    // mirrors its source. A set hides an item delivered twice, which is why the filter test also
    // compares the file counter.
    std::set<std::string> origens(const Colhido& colhido) const {
        std::set<std::string> r;
        for (const auto& item : colhido.itens()) {
            EXPECT_EQ(relativo(item.destino, destino()), relativo(item.origem, origem()));
            r.insert(relativo(item.origem, origem()));
        }
        return r;
    }

    // The same reduction for folder records. It looks at the disk, so call it before the
    // destination of that walk is removed.
    std::set<std::string> pastas(const Colhido& colhido) const {
        std::set<std::string> r;
        for (const auto& reg : colhido.registros) {
            EXPECT_EQ(relativo(reg.destino, destino()), relativo(reg.origem, origem()));
            // A record promises that its destination folder is already there, whether the walk
            // made it or found it.
            EXPECT_TRUE(fs::is_directory(reg.destino)) << reg.destino;
            r.insert(relativo(reg.origem, origem()));
        }
        return r;
    }

    // Walks the origin folder the way a run does: its destination folder made,
    // the folder queued, `threads` enumeration threads started and joined.
    Colhido caminhar(const Opcoes& opcoes, std::uint64_t lote = 64, int threads = 4,
                     std::shared_ptr<Controle> controle = std::make_shared<Controle>(),
                     bool sem_receptor = false, const TabelaMontagens* montagens = nullptr) {
        // Order matters throughout: the destination exists before its identity is read, the
        // threads are joined before the results are moved, and the channel is closed before it is
        // drained.
        Colhido colhido;
        colhido.progresso = std::make_shared<Progresso>();
        fs::create_directories(caminho("destino"));
        // Holds true when this call made the folder and false when it was there before. The value
        // travels with the queued origin and reaches the files directly inside it as destino_novo.
        const auto criada = criar_pasta_destino(destino());
        EXPECT_TRUE(criada);
        // Nothing receives until the threads have been joined, so the batches of a whole walk wait
        // in the channel together. The link depth test loads it most, with 63 batches of one file.
        auto [emissor, receptor] = criar_canal<Lote>(512);
        // Closed before the threads start, so the first batch of each folder already finds nobody
        // to take it.
        if (sem_receptor) receptor.fechar();
        ContextoEnumeracao contexto(Filtros{dividir_padroes(opcoes.ignorarPadroes),
                                            opcoes.ignorarOcultos, opcoes.ignorarSistema},
                                    opcoes, lote, colhido.progresso, controle, std::move(emissor));
        // Null unless a test plays a lost drive. Without a table a failed listing is an ordinary
        // error and the walk does not wait.
        contexto.montagens = montagens;
        // Identity of the chosen folder, read through links because that folder may be one. The
        // circle test puts a link to it inside the origin and expects nothing to be walked there.
        contexto.destino = id_pasta(*ler_informacao(caminho("destino"), Links::seguir));
        // The origin is queued at depth 0 with an empty relative path, so its direct subfolders
        // have depth 1 and path patterns are matched from the origin down.
        enfileirar_origem(contexto, {origem(), destino(), "", 0, criada && *criada},
                          id_pasta(*ler_informacao(origem(), Links::seguir)));
        {
            // The block exists for the pool's destructor: each jthread joins there, and after the
            // brace no thread touches the context, so its vectors can be moved without a lock.
            std::vector<std::jthread> pool;
            for (int i = 0; i < threads; ++i)
                pool.emplace_back([&] { enumerar_pastas(contexto); });
        }
        // The context outlives the loop below and still holds the sending end. Without this close,
        // receber would go on waiting after the last batch.
        contexto.lotes.fechar();
        while (auto l = receptor.receber())
            colhido.lotes.push_back(std::move(*l));
        colhido.registros = std::move(contexto.registros);
        colhido.erros = std::move(contexto.erros);
        return colhido;
    }
};

// An entry without content gets its own path as content, so "a.txt" is 5 bytes long and expected
// sizes follow from names. A trailing "/" makes an empty folder.
const std::vector<Entrada> ARVORE_FILTROS = {
    {"a.txt"},
    {".oculto"},
    {"sub/b.txt"},
    {"sub/.c"},
    {".pasta_oculta/d.txt"},
    {"node_modules/x.js"},
    {"sub/node_modules/y.js"},
    {"sub/fundo/e.log"},
    {"vazia/"},
};

// One set of options with the exact files and folders, relative to the origin, that should get
// through.
struct CasoFiltro {
    const char* nome;
    Opcoes opcoes;
    std::set<std::string> arquivos;
    std::set<std::string> pastas;
};

TEST_F(Caminhada, FiltrosDecidemArquivosEPastasEmQualquerProfundidade) {
    // In the third row one string carries two patterns split at ";", and *.LOG catches e.log, so
    // case does not count. sub/fundo is still expected there, since a folder whose files are
    // filtered is met all the same. The last row names a path and drops that one folder.
    const CasoFiltro casos[] = {
        {"sem filtro",
         {},
         {"a.txt", ".oculto", "sub/b.txt", "sub/.c", ".pasta_oculta/d.txt", "node_modules/x.js",
          "sub/node_modules/y.js", "sub/fundo/e.log"},
         {"sub", ".pasta_oculta", "node_modules", "sub/node_modules", "sub/fundo", "vazia"}},
        {"ocultos",
         com([](Opcoes& o) { o.ignorarOcultos = true; }),
         {"a.txt", "sub/b.txt", "node_modules/x.js", "sub/node_modules/y.js", "sub/fundo/e.log"},
         {"sub", "node_modules", "sub/node_modules", "sub/fundo", "vazia"}},
        {"nome e curinga",
         com([](Opcoes& o) { o.ignorarPadroes = {"node_modules; *.LOG"}; }),
         {"a.txt", ".oculto", "sub/b.txt", "sub/.c", ".pasta_oculta/d.txt"},
         {"sub", ".pasta_oculta", "sub/fundo", "vazia"}},
        {"caminho",
         com([](Opcoes& o) { o.ignorarPadroes = {"sub/fundo"}; }),
         {"a.txt", ".oculto", "sub/b.txt", "sub/.c", ".pasta_oculta/d.txt", "node_modules/x.js",
          "sub/node_modules/y.js"},
         {"sub", ".pasta_oculta", "node_modules", "sub/node_modules", "vazia"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Both trees go, so folders made under the previous filter cannot satisfy or spoil this
        // row, and every file lands in a folder the walk has just made.
        fs::remove_all(caminho("destino"));
        fs::remove_all(origem());
        teste::construir(origem(), ARVORE_FILTROS);
        const Colhido colhido = caminhar(caso.opcoes);
        EXPECT_EQ(origens(colhido), caso.arquivos);
        EXPECT_EQ(pastas(colhido), caso.pastas);
        EXPECT_TRUE(colhido.erros.empty());
        // The counter would show a file delivered twice, which the set above cannot.
        EXPECT_EQ(colhido.progresso->arquivos_encontrados.load(), caso.arquivos.size());
        // Each file contains its own relative path, so the expected total is the sum of the name
        // lengths.
        std::uint64_t bytes = 0;
        for (const auto& a : caso.arquivos)
            bytes += a.size();
        EXPECT_EQ(colhido.progresso->bytes_encontrados.load(), bytes);
        EXPECT_EQ(colhido.progresso->erros.load(), 0u);
        for (const auto& item : colhido.itens()) {
            EXPECT_TRUE(item.destino_novo) << item.origem;
            EXPECT_EQ(item.tamanho, relativo(item.origem, origem()).size());
        }
        // Nothing is made for what was passed over.
        if (!caso.pastas.contains("node_modules")) {
            EXPECT_FALSE(existe(destino() + "/node_modules"));
        }
    }
}

TEST_F(Caminhada, RegistrosTrazemDatasProfundidadeECriada) {
    teste::construir(origem(), {{"a/b/c.txt"}});
    fs::create_directories(destino() + "/a");  // already there: not created by the walk
    const Colhido colhido = caminhar({});
    // Two folders, a and a/b; the origin leaves no record.
    ASSERT_EQ(colhido.registros.size(), 2u);
    for (const auto& reg : colhido.registros) {
        // The record is compared with the source folder, not with the copy, because these are the
        // values to be put on the destination folder later.
        const auto info = ler_informacao(reg.origem, Links::seguir);
        ASSERT_TRUE(info);
        EXPECT_EQ(reg.escrita, info->escrita);
        EXPECT_EQ(reg.atributos, info->atributos);
        const bool e_a = reg.origem == caminho("origem/a");
        EXPECT_EQ(reg.profundidade, e_a ? 1u : 2u);
        // Only a/b was made by the walk. A folder marked as created may be removed again if it
        // stays empty, so a must not carry the mark.
        EXPECT_EQ(reg.criada, !e_a);
    }
    const auto itens = colhido.itens();
    ASSERT_EQ(itens.size(), 1u);
    EXPECT_TRUE(itens[0].destino_novo);  // a/b was made by the walk
}

// A tree given by file counts, with the batch limit and the batch sizes it should lead to.
struct CasoLote {
    // The position gives the folder name: {3, 3} means p0 and p1 with three files each.
    std::vector<int> arquivos_por_pasta;
    std::uint64_t lote;
    // A multiset, because the order of batches depends on the threads while repeated sizes still
    // have to be counted.
    std::multiset<std::size_t> tamanhos;
    // The size of every file (sparse, so nothing is written).
    std::uint64_t bytes = 0;
};

TEST_F(Caminhada, LotesCheiosDuranteAListagemEUmCurtoNoFimSemMisturarPastas) {
    // A batch closes at the file limit or at LOTE_BYTES, whichever comes first, and the rest
    // leaves when its folder ends. Five files with limit 4 give 4 and 1; two folders of three give
    // 3 and 3, not 4 and 2. Files of a quarter of LOTE_BYTES close at the fourth, so nine give 4,
    // 4 and 1.
    const CasoLote casos[] = {
        {{4}, 4, {4}},
        {{5}, 4, {4, 1}},
        {{0}, 4, {}},
        {{3, 3}, 4, {3, 3}},
        {{9}, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1}},
        // A size from the environment, far beyond memory: never reserved whole.
        {{3}, UINT64_MAX, {3}},
        // Large files fill a batch by their bytes.
        {{9}, 64, {4, 4, 1}, LOTE_BYTES / 4},
        {{2}, 64, {1, 1}, LOTE_BYTES},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.lote);
        fs::remove_all(caminho("destino"));
        fs::remove_all(origem());
        // p0 is listed on its own so that the origin exists even in the row with no files;
        // caminhar reads its metadata without checking.
        std::vector<Entrada> arvore = {{"p0/"}};
        for (std::size_t p = 0; p < caso.arquivos_por_pasta.size(); ++p) {
            for (int a = 0; a < caso.arquivos_por_pasta[p]; ++a) {
                arvore.push_back({"p" + std::to_string(p) + "/f" + std::to_string(a)});
            }
        }
        teste::construir(origem(), arvore);
        if (caso.bytes > 0) {
            for (const auto& e : fs::recursive_directory_iterator(origem())) {
                // Folders are left out because resize_file works on regular files.
                if (e.is_regular_file()) fs::resize_file(e.path(), caso.bytes);
            }
        }
        const Colhido colhido = caminhar({}, caso.lote);
        std::multiset<std::size_t> tamanhos;
        for (const auto& lote : colhido.lotes) {
            tamanhos.insert(lote.size());
            for (const auto& item : lote) {
                // All items of a batch must come from one folder, so each is compared with the
                // first.
                EXPECT_EQ(pasta_pai(item.origem), pasta_pai(lote.front().origem));
            }
        }
        EXPECT_EQ(tamanhos, caso.tamanhos);
    }
}

TEST_F(Caminhada, LinksParaArquivosTrazemOAlvoELinksParaPastasSoComSeguirLinks) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    // fora lies beside the origin and can be reached only through links. Its 1000 bytes cannot be
    // mistaken for the length of the link's own text, which is 18.
    teste::construir(caminho("fora"), {{"grande.bin", std::string(1000, 'g')}, {"pasta/f.txt"}});
    teste::construir(origem(), {{"a.txt"}});
    {
        // The inner block closes this handle before the walk looks at the file.
        auto alvo = Arquivo::abrir(caminho("fora/grande.bin"), {.escrever = true});
        ASSERT_TRUE(alvo);
        // Access and write times differ, so swapping them would show. 500 nanoseconds is five
        // FILETIME ticks, so nothing is lost in the conversion.
        ASSERT_TRUE(alvo->definir_datas_e_atributos(0, para_filetime({1000, 0}),
                                                    para_filetime({2000, 500}), 0));
    }
    fs::create_symlink("../fora/grande.bin", origem() + "/l");
    fs::create_directory_symlink("../fora/pasta", origem() + "/lp");
    // A link to nothing still comes out as an item and not as an error of the walk.
    fs::create_symlink("nada", origem() + "/quebrado");

    const Colhido sem_seguir = caminhar({});
    EXPECT_EQ(origens(sem_seguir), (std::set<std::string>{"a.txt", "l", "quebrado"}));
    EXPECT_TRUE(sem_seguir.registros.empty());
    EXPECT_TRUE(sem_seguir.erros.empty());
    for (const auto& item : sem_seguir.itens()) {
        // The comparison of origens above has already proved that this item is present, so the
        // loop cannot pass by checking nothing.
        if (item.origem != origem() + "/l") continue;
        EXPECT_EQ(item.tamanho, 1000u);
        EXPECT_EQ(item.escrita, para_filetime({2000, 500}));
        EXPECT_EQ(item.acesso, para_filetime({1000, 0}));
        // With the link bit clear, the item is described wholly by its target.
        EXPECT_EQ(item.atributos & ATRIBUTO_LINK, 0u);
    }

    // Starts the second walk from an empty place, as the first one did.
    fs::remove_all(caminho("destino"));
    const Colhido seguindo = caminhar(com([](Opcoes& o) { o.seguirLinks = true; }));
    EXPECT_EQ(origens(seguindo), (std::set<std::string>{"a.txt", "l", "quebrado", "lp/f.txt"}));
    EXPECT_EQ(pastas(seguindo), (std::set<std::string>{"lp"}));
}

TEST_F(Caminhada, CirculoDeLinksEODestinoNuncaSaoPercorridos) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    teste::construir(origem(), {{"sub/b.txt"}, {"c.txt"}});
    // Three ways to go wrong: volta leads from sub back up to the origin, aqui leads to the origin
    // itself, and dst leads into the folder being written.
    fs::create_directory_symlink("..", origem() + "/sub/volta");
    fs::create_directory_symlink(".", origem() + "/aqui");
    fs::create_directory_symlink("../destino", origem() + "/dst");
    // This file would come out as dst/ja_la.txt if the walk entered the destination.
    teste::construir(caminho("destino"), {{"ja_la.txt"}});

    const Colhido colhido = caminhar(com([](Opcoes& o) { o.seguirLinks = true; }));
    EXPECT_EQ(origens(colhido), (std::set<std::string>{"sub/b.txt", "c.txt"}));
    EXPECT_EQ(pastas(colhido), (std::set<std::string>{"sub"}));
    EXPECT_TRUE(colhido.erros.empty());
}

TEST_F(Caminhada, LinksSeguidosAteAProfundidadeLimite) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    // Every link below leads to this same folder. That is no circle, since fora is not above any
    // of them, so repeated visits are expected.
    teste::construir(caminho("fora"), {{"f.txt"}});
    std::string rel;
    for (std::uint64_t nivel = 1; nivel <= PROFUNDIDADE_LINKS; ++nivel) {
        // Grows "d", "d/d", "d/d/d" and so on, one name per level, and rel keeps the deepest path
        // for the last check.
        rel += (nivel == 1 ? "" : "/") + std::string("d");
        fs::create_directories(origem() + "/" + rel);
        // The target is absolute, so it means the same folder at whatever depth the link stands.
        fs::create_directory_symlink(caminho("fora"), origem() + "/" + rel + "/l");
    }
    const Colhido colhido = caminhar(com([](Opcoes& o) { o.seguirLinks = true; }), 64, 2);
    std::set<std::size_t> profundidades;
    for (const auto& reg : colhido.registros) {
        // Each link has a depth of its own, so the size of the set is the number of links
        // followed. The d folders have records too and are left out.
        if (nome_final(reg.origem) == "l") profundidades.insert(reg.profundidade);
    }
    // Folder d at depth n holds a link met at depth n + 1; the last one, in
    // a folder of depth 64, is passed over.
    EXPECT_EQ(profundidades.size(), PROFUNDIDADE_LINKS - 1);
    // Levels 1 to 63 give links at depths 2 to 64, which makes 63 records with 64 as the deepest.
    EXPECT_EQ(*profundidades.rbegin(), PROFUNDIDADE_LINKS);
    EXPECT_FALSE(existe(destino() + "/" + rel + "/l"));
}

// One injected failure, the single error it should cause, and the files that still get through.
struct CasoFalha {
    const char* nome;
    // Chooses the call by operation name and path suffix; enesima picks which matching call fails.
    injecao::Falha falha;
    const char* caminho_erro;  // below raiz
    const char* mensagem;      // none: the system's own text of the failure
    // A multiset, since both files of sub are written as "sub/?" and the count has to tell one
    // from two.
    std::multiset<std::string> arquivos;
};

TEST_F(Caminhada, FalhasDaCaminhadaViramUmErroCadaUma) {
    // A folder that fails takes its own contents with it and leaves the siblings alone. When the
    // destination folder cannot be made, the error names the destination path; in the other rows
    // it names the source.
    const CasoFalha casos[] = {
        {"pasta que não lista",
         {.operacao = "listar", .erro = EACCES, .sufixo = "/origem/sub"},
         "origem/sub",
         "acesso negado",
         {"a.txt", "outra/o.txt"}},
        {"listagem que falha no meio",
         {.operacao = "listar_proxima", .erro = EIO, .enesima = 2, .sufixo = "/origem/sub"},
         "origem/sub",
         nullptr,
         {"a.txt", "outra/o.txt", "sub/?"}},
        {"pasta de destino que não se cria",
         {.operacao = "criar_pasta", .erro = EACCES, .sufixo = "/destino/origem/sub"},
         "destino/origem/sub",
         "acesso negado",
         {"a.txt", "outra/o.txt"}},
        {"entrada sem metadados",
         {.operacao = "informacao", .erro = EIO, .sufixo = "/origem/a.txt"},
         "origem/a.txt",
         nullptr,
         {"sub/?", "sub/?", "outra/o.txt"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Drops the previous row's failure before this row builds and walks its tree.
        injecao::limpar();
        fs::remove_all(caminho("destino"));
        fs::remove_all(origem());
        teste::construir(origem(), {{"a.txt"}, {"sub/b1.txt"}, {"sub/b2.txt"}, {"outra/o.txt"}});
        injecao::falhar(caso.falha);
        const Colhido colhido = caminhar({});
        // ASSERT, because the lines below index the first error.
        ASSERT_EQ(colhido.erros.size(), 1u);
        EXPECT_EQ(colhido.erros[0].caminho, caminho(caso.caminho_erro));
        // Errors of the walk carry no destination, unlike the error of a single file copy, whose
        // source and destination can be handed back for another try.
        EXPECT_FALSE(colhido.erros[0].destino);
        if (caso.mensagem != nullptr) {
            EXPECT_EQ(colhido.erros[0].mensagem, caso.mensagem);
        } else {
            // The expected text is made for the running system, so the row holds whatever wording
            // that system uses for EIO.
            EXPECT_EQ(colhido.erros[0].mensagem, texto_erro_windows(injecao::erro_de(EIO)));
        }
        EXPECT_EQ(colhido.progresso->erros.load(), 1u);
        // A listing cut after its first entry keeps that one, whichever it is.
        std::multiset<std::string> normalizados;
        for (const auto& a : origens(colhido))
            normalizados.insert(a.rfind("sub/", 0) == 0 ? "sub/?" : a);
        EXPECT_EQ(normalizados, caso.arquivos);
    }
}

TEST_F(Caminhada, ArquivoEspecialViraErroSemChegarAosTrabalhadores) {
#ifdef _WIN32
    GTEST_SKIP() << "este sistema não põe filas nem dispositivos em pastas";
#else
    teste::construir(origem(), {{"a.txt"}});
    // Opening a FIFO for reading can block until someone writes to it, so the walk has to tell it
    // apart by its type before a worker opens it.
    ASSERT_EQ(::mkfifo((origem() + "/fila").c_str(), 0600), 0);
    const Colhido colhido = caminhar({});
    EXPECT_EQ(origens(colhido), (std::set<std::string>{"a.txt"}));
    ASSERT_EQ(colhido.erros.size(), 1u);
    EXPECT_EQ(colhido.erros[0].caminho, origem() + "/fila");
    EXPECT_EQ(colhido.erros[0].mensagem, MENSAGEM_NAO_E_ARQUIVO);
#endif
}

TEST_F(Caminhada, CanceladaDescartaPastasSemListar) {
    teste::construir(origem(), {{"a.txt"}, {"sub/b.txt"}});
    auto controle = std::make_shared<Controle>();
    // Cancelled before the threads start: even the queued origin is dropped unlisted. The threads
    // must still finish, or the join in caminhar would hang.
    controle->cancelar();
    const Colhido colhido = caminhar({}, 64, 4, controle);
    EXPECT_TRUE(colhido.lotes.empty());
    EXPECT_TRUE(colhido.registros.empty());
    EXPECT_EQ(colhido.progresso->arquivos_encontrados.load(), 0u);
}

TEST_F(Caminhada, SemTrabalhadoresOsLotesSaoDescartadosEACaminhadaTermina) {
    std::vector<Entrada> arvore;
    for (int p = 0; p < 3; ++p) {
        for (int a = 0; a < 10; ++a)
            arvore.push_back({"p" + std::to_string(p) + "/f" + std::to_string(a)});
    }
    teste::construir(origem(), arvore);
    // Batches of two files and a receiver closed from the start.
    const Colhido colhido = caminhar({}, 2, 4, std::make_shared<Controle>(), true);
    EXPECT_TRUE(colhido.lotes.empty());
    // Every folder is still met; each stops at its first batch that has nowhere to go.
    EXPECT_EQ(colhido.registros.size(), 3u);
    // Files are counted before their batch is sent: two from each of three folders make 6, and the
    // other eight in each folder are not reached.
    EXPECT_EQ(colhido.progresso->arquivos_encontrados.load(), 6u);
}

TEST_F(Caminhada, UnidadePerdidaPausaEAListagemRepeteAoRetomar) {
    teste::construir(origem(), {{"a.txt"}, {"sub/b.txt"}});
    // The run's table holds the temporary folder as a mount of its own; the
    // live table no longer does: its drive is gone.
    const TabelaMontagens inicio = {{longo("/"), "ext4", {8, 2}}, {longo(raiz_), "ext4", {8, 1}}};
    // Lists just the root, device 8:2. The temporary folder's 8:1, present in inicio, is missing
    // here, and that difference is what makes the drive count as gone.
    std::ofstream(caminho("mountinfo")) << "36 1 8:2 / / rw,relatime shared:1 - ext4 /dev/x rw\n";
    fs::create_directories(caminho("sys"));
    definir_raizes_sistema({caminho("mountinfo"), caminho("sys")});
    // The failure strikes one listing of sub; the repeat after the pause goes through and finds
    // b.txt.
    injecao::falhar({.operacao = "listar", .erro = EIO, .sufixo = "/origem/sub"});

    auto controle = std::make_shared<Controle>();
    // Plays the user who reconnects the drive. The stop token ends the loop if the walk does not
    // pause, so such a failure shows in the checks and not as a hang.
    std::jthread monitor([&](std::stop_token parar) {
        while (!parar.stop_requested() && !controle->pausado())
            std::this_thread::yield();
        controle->retomar();
    });
    const Colhido colhido = caminhar({}, 64, 1, controle, false, &inicio);
    // The substituted roots hold for the whole process and would reach later tests.
    definir_raizes_sistema({});
    EXPECT_EQ(origens(colhido), (std::set<std::string>{"a.txt", "sub/b.txt"}));
    EXPECT_TRUE(colhido.erros.empty());
    // desconectada is not atomic, so it is read under its mutex.
    std::lock_guard trava(colhido.progresso->mutex_desconectada);
    EXPECT_EQ(colhido.progresso->desconectada, longo(raiz_));
}

TEST_F(Caminhada, UnidadePerdidaECanceladaRegistraAFalha) {
    auto controle = std::make_shared<Controle>();
    Progresso progresso;
    const TabelaMontagens inicio = {{longo("/"), "ext4", {8, 2}}, {longo(raiz_), "ext4", {8, 1}}};
    std::ofstream(caminho("mountinfo")) << "36 1 8:2 / / rw,relatime shared:1 - ext4 /dev/x rw\n";
    definir_raizes_sistema({caminho("mountinfo"), caminho("sys")});
    // Cancels once the wait has begun, so the call below has to come back from a pause already in
    // progress.
    std::jthread cancelador([&] {
        while (!controle->pausado())
            std::this_thread::yield();
        controle->cancelar();
    });
    // False tells the caller not to repeat the listing and to record the failure.
    EXPECT_FALSE(aguardar_origem(caminho("x"), progresso, *controle, &inicio));
    definir_raizes_sistema({});
    // A drive that is there is an ordinary failure: no wait.
    EXPECT_FALSE(aguardar_origem(caminho("x"), progresso, *controle, nullptr));
}

// Options, an origin below the temporary folder that may be a folder or a file, and whether the
// filters would leave something of it behind.
struct CasoDeixa {
    const char* nome;
    Opcoes opcoes;
    const char* origem;
    bool deixa;
};

TEST_F(Caminhada, FiltrosQueDeixariamAlgoParaTras) {
    // g.bin has exactly 100 bytes, so a limit of 99 leaves it behind and a limit of 100 does not:
    // the limit itself is allowed.
    teste::construir(origem(), {{"a.txt"}, {"sub/.oculto"}, {"sub/g.bin", std::string(100, 'x')}});
    teste::construir(caminho("limpa"), {{"a.txt"}, {"sub/b.txt"}});
    // A link is measured by the file behind it (where links can be made).
    if (links_simbolicos()) fs::create_symlink("sub/g.bin", origem() + "/link_grande");
    const CasoDeixa casos[] = {
        {"sem filtro", {}, "origem", false},
        {"ocultos", com([](Opcoes& o) { o.ignorarOcultos = true; }), "origem", true},
        {"ocultos numa árvore sem ocultos", com([](Opcoes& o) { o.ignorarOcultos = true; }),
         "limpa", false},
        {"padrão que casa", com([](Opcoes& o) { o.ignorarPadroes = {"*.bin"}; }), "origem", true},
        {"padrão de caminho que casa", com([](Opcoes& o) { o.ignorarPadroes = {"sub/*.txt"}; }),
         "limpa", true},
        {"padrão que não casa", com([](Opcoes& o) { o.ignorarPadroes = {"*.log"}; }), "origem",
         false},
        {"tamanho abaixo do maior", com([](Opcoes& o) { o.tamanhoMaximo = 99; }), "origem", true},
        {"tamanho acima do maior", com([](Opcoes& o) { o.tamanhoMaximo = 100; }), "origem", false},
        {"origem arquivo grande", com([](Opcoes& o) { o.tamanhoMaximo = 10; }), "origem/sub/g.bin",
         true},
        {"origem arquivo pequeno", com([](Opcoes& o) { o.tamanhoMaximo = 10; }), "origem/a.txt",
         false},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const Filtros filtros{dividir_padroes(caso.opcoes.ignorarPadroes),
                              caso.opcoes.ignorarOcultos, false};
        // The size limit is passed beside the filters because Filtros does not hold it.
        EXPECT_EQ(filtros_deixam_algo(caminho(caso.origem), filtros, caso.opcoes.tamanhoMaximo),
                  caso.deixa);
    }
}

}  // namespace
}  // namespace motor
