// The project store: ids, files, loading, writing and the listing's order.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/mensagens_sistema.h"
#include "app/projetos_ambiente.h"
#include "projetos/loja.h"

namespace velkora::projetos::teste {
namespace {

// 2026-01-01 00:00:00 UTC.
constexpr std::int64_t ANO_NOVO_2026 = 134116992000000000;
// FILETIME counts 100 ns ticks from 1601, and this is its value at the start of 1970. Ids count
// from here, so this instant is their zero.
constexpr std::int64_t EPOCA_1970 = 116444736000000000;

using Loja = AmbienteProjetos;

// Keeps order and duplicates, so one comparison with a list of names checks both which projects
// came back and how they were sorted.
std::vector<std::string> nomes_de(const std::vector<Projeto>& projetos) {
    std::vector<std::string> n;
    for (const auto& p : projetos)
        n.push_back(p.nome);
    return n;
}

// An id becomes a file name, so only ASCII letters and digits pass. Separators, dots and "../x"
// are refused, which keeps every path inside the project folder. caminho_projeto applies the same
// rule as id_valido and returns an error instead of a path.
TEST_F(Loja, RegraDoId) {
    // The last entry is built with an explicit length of 3; from the bare literal the string would
    // stop at the zero byte and become "a", a valid id.
    for (const std::string& id : std::vector<std::string>{"", "a-b", "a b", "ç", "a.b", "../x",
                                                          "p1/2", std::string("a\0b", 3)}) {
        EXPECT_FALSE(id_valido(id)) << id;
        auto c = caminho_projeto(id);
        ASSERT_FALSE(c) << id;
        EXPECT_EQ(c.erro().texto, "id de projeto inválido");
    }
    // Refused before the folder is touched.
    EXPECT_FALSE(existe(raiz_ / "appdata/VelkoraCopy"));
    // A valid id may start with a digit, mix cases or be a single letter; its file is the id plus
    // ".json".
    for (const std::string id : {"7", "p", "AbC09", "pdfct6ww35s00"}) {
        EXPECT_TRUE(id_valido(id)) << id;
        auto c = caminho_projeto(id);
        ASSERT_TRUE(c) << c.erro().texto;
        EXPECT_EQ(*c, arquivo(id + ".json"));
    }
#ifdef _WIN32
    // GTEST_SKIP returns from the test, so the mode check below is not reached there, while the
    // checks above have already run.
    GTEST_SKIP() << "o Windows não guarda os bits de permissão de uma pasta";
#endif
    // The folder did not exist after the refused ids, so asking for a valid path created it, open
    // to its owner alone.
    EXPECT_EQ(modo(pasta()), 0700u);
}

// An id is "p" followed by the nanoseconds since 1970 in base 36, with lower-case digits. One tick
// after the epoch is 100 ns, and 100 = 2 * 36 + 28, which gives "2s" and so "p2s".
TEST_F(Loja, IdsNovosDoRelogio) {
    EXPECT_EQ(id_projeto(ANO_NOVO_2026), "pdfct6ww35s00");
    // Zero nanoseconds write no digit at all, leaving the bare "p". Clocks before 1970 are held at
    // zero and give the same id, so the id alone does not prove uniqueness.
    EXPECT_EQ(id_projeto(EPOCA_1970), "p");
    EXPECT_EQ(id_projeto(EPOCA_1970 - 1), "p");
    EXPECT_EQ(id_projeto(0), "p");
    EXPECT_EQ(id_projeto(EPOCA_1970 + 1), "p2s");  // 100 ns
    // Nanoseconds near the end of FILETIME pass 64 bits.
    EXPECT_EQ(id_projeto(0x7fffffffffffffff), "p5c70la2xyedu3g");
}

TEST_F(Loja, IdNovoNuncaSobrescreve) {
    // Occupies the name the clock would give, so the save below has to pick another.
    escrever(arquivo(id_projeto(ANO_NOVO_2026) + ".json"), "antigo");
    auto p = projeto("novo");
    ASSERT_TRUE(gravar_projeto_novo(p, ANO_NOVO_2026));
    EXPECT_NE(p.id, id_projeto(ANO_NOVO_2026));
    EXPECT_TRUE(id_valido(p.id));
    EXPECT_EQ(ler(arquivo(id_projeto(ANO_NOVO_2026) + ".json")), "antigo");
    // The id chosen is stored in p before the text is written, so the file's content and its name
    // agree.
    EXPECT_EQ(ler(arquivo(p.id + ".json")), escrever_projeto_json(p));

    // Saves within one tick of the clock each get their own file.
    std::vector<std::string> ids;
    for (int i = 0; i < 5; ++i) {
        auto mesmo = projeto("mesmo instante");
        ASSERT_TRUE(gravar_projeto_novo(mesmo, EPOCA_1970));
        ids.push_back(mesmo.id);
    }
    // Checked before the sort: the first save found "p" free and took it, and only the later four
    // had to move on.
    EXPECT_EQ(ids.front(), "p");
    // std::unique only drops neighbours that are equal, so the ids must be sorted for it to find
    // every duplicate.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    // One old file, one for "novo" and five from the loop: a lower count would mean that a save
    // replaced another.
    EXPECT_EQ(nomes(pasta()).size(), 7u);
}

// The id in the content decides where a project is saved, not the name of the file it was read
// from. Loading "x" yields id "y", and saving that writes y.json while x.json stays.
TEST_F(Loja, CarregarEGravar) {
    auto p = projeto("um", "y");
    escrever(arquivo("x.json"), escrever_projeto_json(p));
    auto lido = carregar_projeto("x");
    ASSERT_TRUE(lido) << lido.erro().texto;
    EXPECT_EQ(lido->id, "y");
    ASSERT_TRUE(gravar_projeto(*lido));
    EXPECT_EQ(ler(arquivo("y.json")), escrever_projeto_json(p));
#ifndef _WIN32
    EXPECT_EQ(modo(arquivo("y.json")), 0600u);
#endif

    // A shorter text leaves nothing of the longer one behind.
    auto curto = projeto("x", "x");
    // Without origins, and with 500 spaces padding the file below, the new text is sure to be
    // shorter than what it replaces.
    curto.origens.clear();
    escrever(arquivo("x.json"), escrever_projeto_json(p) + std::string(500, ' '));
    ASSERT_TRUE(gravar_projeto(curto));
    EXPECT_EQ(ler(arquivo("x.json")), escrever_projeto_json(curto));
    // Exactly the two projects: a save leaves no temporary file in the folder.
    EXPECT_EQ(nomes(pasta()), (std::vector<std::string>{"x.json", "y.json"}));

    // The text ends after 8 characters, where a value should follow, hence column 8 in the
    // expected message.
    escrever(arquivo("ruim.json"), "{\"nome\":");
    // A lone 0xE7 byte is not valid UTF-8, and the encoding error is reported instead of a JSON
    // one.
    escrever(arquivo("latim.json"), "\"\xe7\"");
    const struct {
        std::string id;
        std::string erro;
    } casos[] = {
        {"falta", velkora::teste::sem_arquivo()},
        {"ruim", "projeto corrompido: EOF while parsing a value at line 1 column 8"},
        {"latim", "stream did not contain valid UTF-8"},
        {"a-b", "id de projeto inválido"},
    };
    for (const auto& c : casos) {
        auto r = carregar_projeto(c.id);
        ASSERT_FALSE(r) << c.id;
        EXPECT_EQ(r.erro().texto, c.erro);
    }
    // gravar_projeto refuses a project without an id; only gravar_projeto_novo gives one out.
    auto sem_id = projeto("sem id");
    auto r = gravar_projeto(sem_id);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro().texto, "id de projeto inválido");
#ifdef _WIN32
    GTEST_SKIP() << "o Windows não guarda os bits de permissão de um arquivo";
#endif
}

TEST_F(Loja, PastaQueNaoPodeSerCriada) {
    // A regular file stands where a parent folder is needed, so creating the project folder fails.
    // The listing must report that as an error, not as an empty list.
    escrever(raiz_ / "arquivo", "");
    setenv("APPDATA", (raiz_ / "arquivo").c_str(), 1);
    auto r = listar_projetos();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.erro().texto,
              "não foi possível criar " + raiz_ / "arquivo/VelkoraCopy/projetos" + ": " +
                  velkora::teste::mensagem_do_sistema(ENOTDIR, motor::ERRO_CAMINHO_NAO_ENCONTRADO));
}

TEST_F(Loja, ListagemDePastaNovaEVazia) {
    auto r = listar_projetos();
    ASSERT_TRUE(r) << r.erro().texto;
    EXPECT_TRUE(r->empty());
    // Listing creates the missing folder and then finds it empty, so a first start is no error.
    EXPECT_TRUE(existe(pasta()));
}

TEST_F(Loja, ListagemPulaOQueNaoEProjeto) {
    const auto valido = [](const std::string& nome) {
        return escrever_projeto_json(projeto(nome, "i"));
    };
    // The extension is matched without regard to case, and only the last one counts: "c.v1.json"
    // is listed too.
    escrever(arquivo("b.JSON"), valido("beta"));
    escrever(arquivo("c.v1.json"), valido("Zeta"));
    escrever(arquivo("d.json"), valido("ábaco"));
    escrever(arquivo("e.Json"), valido("Alpha"));
    // Not listed: other extensions, no stem, broken or foreign content.
    escrever(arquivo("notas.txt"), valido("txt"));
    escrever(arquivo(".json"), valido("só extensão"));
    escrever(arquivo("a.json.bak"), valido("bak"));
    escrever(arquivo("a.jsonx"), valido("jsonx"));
    escrever(arquivo("semponto"), valido("semponto"));
    escrever(arquivo("quebrado.json"), "{\"nome\": \"q\"");
    escrever(arquivo("latim.json"), "{\"nome\": \"\xe7\"}");
    escrever(arquivo("sem_nome.json"), R"({"origens":[],"destino":"","modo":"","seJaExistir":"",
        "verificar":true,"manterDatas":true,"ignorarOcultos":true})");
    escrever(arquivo("vazio.json"), "");
    std::filesystem::create_directories(arquivo("pasta.json"));
#ifndef _WIN32
    // Opening a FIFO to read blocks until a writer comes, so the listing has to pass over anything
    // that is not a regular file or this test would hang.
    ASSERT_EQ(mkfifo(arquivo("fila.json").c_str(), 0600), 0);
#endif

    auto r = listar_projetos();
    ASSERT_TRUE(r) << r.erro().texto;
    EXPECT_EQ(nomes_de(*r), (std::vector<std::string>{"Alpha", "beta", "Zeta", "ábaco"}));
    // The id inside counts, not the file's name; two files may hold the same one.
    for (const auto& p : *r)
        EXPECT_EQ(p.id, "i");
#ifdef _WIN32
    GTEST_SKIP() << "o Windows não tem filas nomeadas no sistema de arquivos";
#endif
}

#ifdef _WIN32
// Windows lowers one code point to one, without context: a final "Σ" becomes "σ"
// and the two names have equal keys.
const std::vector<std::string> SIGMA_FINAL = {"οδοσ", "ΟΔΟΣ"};
#else
// The input order is the reverse of this one, so the sort must really move a name here.
const std::vector<std::string> SIGMA_FINAL = {"ΟΔΟΣ", "οδοσ"};
#endif

TEST_F(Loja, OrdemDosNomes) {
    const struct {
        std::vector<std::string> entrada;
        std::vector<std::string> ordenada;
    } casos[] = {
        // Equal keys keep their order; the rest by lower-cased code points.
        {{"beta", "Alpha", "alpha"}, {"Alpha", "alpha", "beta"}},
        {{"alpha", "beta", "Alpha"}, {"alpha", "Alpha", "beta"}},
        {{"ábaco", "Zeta", "zz"}, {"Zeta", "zz", "ábaco"}},
        {{"ab", "a", "A"}, {"a", "A", "ab"}},
        // Full mapping: İ becomes i and a combining dot, which sorts after "ia".
        {{"İ", "ia"}, {"ia", "İ"}},
        // A capital sigma ending a word lowers to the final sigma (U+03C2 < U+03C3).
        {{"οδοσ", "ΟΔΟΣ"}, SIGMA_FINAL},
        {{"ΣΑ", "σα"}, {"ΣΑ", "σα"}},
        {{}, {}},
    };
    for (const auto& c : casos) {
        std::vector<Projeto> projetos;
        for (const auto& nome : c.entrada)
            projetos.push_back(projeto(nome));
        // Sorts in place and must be stable: "Alpha" and "alpha" share a key, and whichever came
        // first stays first. The last case covers an empty list.
        ordenar_por_nome(projetos);
        EXPECT_EQ(nomes_de(projetos), c.ordenada);
    }
}

}  // namespace
}  // namespace velkora::projetos::teste
