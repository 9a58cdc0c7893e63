/*
 * Pins how a start's arguments become a batch of sources, a project id, the tray flag and the
 * warnings. Separate functions read these from the same argument list, so the tables run several
 * of them on one row to hold their rules in step. The list's first element is the program's name
 * and is no source. The last tests follow a batch further: its JSON form, its stay in
 * OrigensPendentes until taken, and the resolving of relative paths against a given folder.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "integracao/origens.h"
#include "lib/inicio.h"
#include "lib/segunda_instancia.h"
#include "projetos/pendente.h"

namespace velkora {
namespace {

using Args = std::vector<std::string>;

struct CasoLinha {
    const char* nome;
    Args argumentos;
    bool bandeja;
    std::optional<LoteOrigens> lote;
    // An empty id and no id differ: --projeto "" gives an empty string, while --projeto as the
    // last argument gives nullopt.
    std::optional<std::string> projeto;
};

void PrintTo(const CasoLinha& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class LinhaDeComando : public testing::TestWithParam<CasoLinha> {};

TEST_P(LinhaDeComando, LeBandejaOrigensEProjeto) {
    const auto& c = GetParam();
    // The flag must match --bandeja exactly and stand before "--"; neither --bandeja=1 nor a
    // --bandeja after the marker counts.
    EXPECT_EQ(iniciar_na_bandeja(c.argumentos), c.bandeja);
    // The first --copiar or --mover fixes the mode, and sources under the other one are dropped.
    // In --copiar --mover a, the a follows --mover, so the copy batch has no path and the result
    // is nullopt, not an empty batch.
    EXPECT_EQ(ler_origens_linha_comando(c.argumentos), c.lote);
    // The first --projeto wins and takes the next argument as its id even if that looks like an
    // option, "--" excepted. In --projeto --copiar p the id is --copiar, yet the sources still
    // read --copiar as the mode and get p; in --copiar x --projeto p y the p is left out of the
    // sources.
    EXPECT_EQ(projetos::ler_projeto_linha_comando(c.argumentos), c.projeto);
}

// nome becomes part of the test's name, so it must be unique here and made of letters, digits and
// underscores. In the row uris, a file address loses its scheme and %09 turns into a tab, and the
// result stays one path even with option text in it. Another host, a bad escape such as %zz or an
// encoded NUL leaves the address as written.
INSTANTIATE_TEST_SUITE_P(
    Casos, LinhaDeComando,
    testing::Values(
        CasoLinha{"vazia", {"vk"}, false, std::nullopt, std::nullopt},
        CasoLinha{"bandeja_depois",
                  {"vk", "--copiar", "a", "--bandeja"},
                  true,
                  LoteOrigens{"copiar", {"a"}},
                  std::nullopt},
        CasoLinha{"bandeja_so_exata",
                  {"vk", "--Bandeja", "-bandeja", "--bandeja=1", "--bandejas"},
                  false,
                  std::nullopt,
                  std::nullopt},
        CasoLinha{"copiar_dois",
                  {"vk", "--copiar", "C:\\a b", "/x"},
                  false,
                  LoteOrigens{"copiar", {"C:\\a b", "/x"}},
                  std::nullopt},
        CasoLinha{"mover_antes_de_copiar",
                  {"vk", "--mover", "a", "--copiar", "b"},
                  false,
                  LoteOrigens{"mover", {"a"}},
                  std::nullopt},
        CasoLinha{"copiar_seguido_de_mover",
                  {"vk", "--copiar", "--mover", "a"},
                  false,
                  std::nullopt,
                  std::nullopt},
        CasoLinha{"copiar_no_fim", {"vk", "--copiar"}, false, std::nullopt, std::nullopt},
        CasoLinha{
            "copiar_e_bandeja", {"vk", "--copiar", "--bandeja"}, true, std::nullopt, std::nullopt},
        CasoLinha{"vazio_e_hifen_sao_caminhos",
                  {"vk", "--copiar", "", "-", "a"},
                  false,
                  LoteOrigens{"copiar", {"", "-", "a"}},
                  std::nullopt},
        CasoLinha{"duplicados_mantidos",
                  {"vk", "--mover", "a", "a"},
                  false,
                  LoteOrigens{"mover", {"a", "a"}},
                  std::nullopt},
        CasoLinha{"projeto_le_opcao_como_id",
                  {"vk", "--projeto", "--copiar", "p"},
                  false,
                  LoteOrigens{"copiar", {"p"}},
                  std::string("--copiar")},
        CasoLinha{"projeto_vazio", {"vk", "--projeto", ""}, false, std::nullopt, std::string()},
        CasoLinha{"projeto_no_fim", {"vk", "--projeto"}, false, std::nullopt, std::nullopt},
        CasoLinha{"so_o_primeiro_projeto",
                  {"vk", "--projeto", "a", "--projeto", "b"},
                  false,
                  std::nullopt,
                  std::string("a")},
        CasoLinha{"projeto_dentro_da_lista",
                  {"vk", "--copiar", "x", "--projeto", "p", "y"},
                  false,
                  LoteOrigens{"copiar", {"x", "y"}},
                  std::string("p")},
        // After "--" nothing is an option: every argument is a source as written.
        CasoLinha{"fim_das_opcoes",
                  {"vk", "--copiar", "--", "--projeto", "X", "--bandeja", "--", "a\t--mover"},
                  false,
                  LoteOrigens{"copiar", {"--projeto", "X", "--bandeja", "--", "a\t--mover"}},
                  std::nullopt},
        CasoLinha{"fim_das_opcoes_depois_do_primeiro",
                  {"vk", "--bandeja", "--mover", "a", "--", "--copiar"},
                  true,
                  LoteOrigens{"mover", {"a", "--copiar"}},
                  std::nullopt},
        CasoLinha{"fim_das_opcoes_sem_lote",
                  {"vk", "--", "--copiar", "a", "--projeto", "p"},
                  false,
                  std::nullopt,
                  std::nullopt},
        CasoLinha{
            "projeto_antes_do_fim", {"vk", "--projeto", "--"}, false, std::nullopt, std::nullopt},
        CasoLinha{"fim_sem_caminhos", {"vk", "--copiar", "--"}, false, std::nullopt, std::nullopt},
        // The Nemo action's form: file addresses, each taken as the path it names.
        CasoLinha{"uris",
                  {"vk", "--uris", "--copiar", "--", "file:///a%09--projeto%09X",
                   "file://localhost/b%5C%5Cc%20d", "file://outro/x", "/simples", "file:///m%zz",
                   "file:///nul%00"},
                  false,
                  LoteOrigens{"copiar",
                              {"/a\t--projeto\tX", "/b\\\\c d", "file://outro/x", "/simples",
                               "file:///m%zz", "file:///nul%00"}},
                  std::nullopt},
        CasoLinha{"uris_so_como_opcao",
                  {"vk", "--copiar", "--", "--uris", "file:///a%20b"},
                  false,
                  LoteOrigens{"copiar", {"--uris", "file:///a%20b"}},
                  std::nullopt}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// Every order of the options around the sources gives the same batch, the
// forms the file managers' entries use among them.
TEST(LinhaDeComando, QualquerOrdemDasOpcoesDaOMesmoLote) {
    const LoteOrigens lote{"copiar", {"/a b", "/c"}};
    const LoteOrigens lote_uris{"copiar", {"/a b"}};
    const struct {
        Args argumentos;
        LoteOrigens lote;
        bool bandeja;
    } casos[] = {
        {{"vk", "--copiar", "/a b", "/c"}, lote, false},
        {{"vk", "--copiar", "--bandeja", "/a b", "/c"}, lote, true},
        {{"vk", "--copiar", "/a b", "--bandeja", "/c"}, lote, true},
        {{"vk", "--bandeja", "--copiar", "/a b", "/c"}, lote, true},
        {{"vk", "--copiar", "--", "/a b", "/c"}, lote, false},
        {{"vk", "--copiar", "--bandeja", "--", "/a b", "/c"}, lote, true},
        {{"vk", "--copiar", "/a b", "--", "/c"}, lote, false},
        {{"vk", "--copiar", "--projeto", "p", "/a b", "/c"}, lote, false},
        {{"vk", "--copiar", "/a b", "--desconhecida", "/c"}, lote, false},
        {{"vk", "--copiar", "/a b", "--copiar", "/c"}, lote, false},
        {{"vk", "--uris", "--copiar", "--", "file:///a%20b"}, lote_uris, false},
        {{"vk", "--copiar", "--uris", "--", "file:///a%20b"}, lote_uris, false},
        {{"vk", "--copiar", "--", "file:///a%20b", "--uris"},
         {"copiar", {"file:///a%20b", "--uris"}},
         false},
        {{"vk", "--copiar", "file:///a%20b", "--uris"}, lote_uris, false},
        {{"vk", "--copiar", "--bandeja", "--uris", "--", "file:///a%20b"}, lote_uris, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c.argumentos));
        EXPECT_EQ(ler_origens_linha_comando(c.argumentos), c.lote);
        EXPECT_EQ(iniciar_na_bandeja(c.argumentos), c.bandeja);
        // None of these rows loses a source, so none may warn; an unknown option is skipped
        // without a word as well.
        EXPECT_TRUE(avisos_linha_comando(c.argumentos).empty());
    }
}

// What a start cannot use is said, one line each, and the rest still goes.
TEST(LinhaDeComando, OQueNaoSeUsaEDito) {
    // Warnings come in argument order. For --mover /m --copiar /c -- /d, the mode is already
    // fixed, so --copiar and /c are reported, and /d as well: "--" ends the options but leaves /d
    // under --copiar. For --copiar --mover /m --copiar /c, the second --copiar takes up the first
    // mode again, so /c is kept.
    const struct {
        Args argumentos;
        std::optional<LoteOrigens> lote;
        std::vector<std::string> avisos;
    } casos[] = {
        {{"vk", "/solto"}, std::nullopt, {"\"/solto\" ignorado: não segue --copiar nem --mover"}},
        {{"vk", "/antes", "--mover", "/m"},
         LoteOrigens{"mover", {"/m"}},
         {"\"/antes\" ignorado: não segue --copiar nem --mover"}},
        {{"vk", "--mover", "/m", "--copiar", "/c", "--", "/d"},
         LoteOrigens{"mover", {"/m"}},
         {"\"--copiar\" ignorado: esta partida já é de --mover", "\"/c\" ignorado: segue --copiar",
          "\"/d\" ignorado: segue --copiar"}},
        {{"vk", "--copiar", "--mover", "/m", "--copiar", "/c"},
         LoteOrigens{"copiar", {"/c"}},
         {"\"--mover\" ignorado: esta partida já é de --copiar", "\"/m\" ignorado: segue --mover"}},
        {{"vk", "--", "--copiar", "/a"},
         std::nullopt,
         {"\"--copiar\" ignorado: não segue --copiar nem --mover",
          "\"/a\" ignorado: não segue --copiar nem --mover"}},
        {{"vk", "--projeto", "p", "--bandeja"}, std::nullopt, {}},
        {{"vk"}, std::nullopt, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::PrintToString(c.argumentos));
        EXPECT_EQ(ler_origens_linha_comando(c.argumentos), c.lote);
        EXPECT_EQ(avisos_linha_comando(c.argumentos), c.avisos);
    }
}

TEST(LoteOrigens, FormaJsonCompactaComEscapes) {
    // The leading x shows that the function appends and leaves what the string already holds.
    std::string saida = "x";
    escrever_lote_origens(saida, {"copiar", {"C:\\a b", "aç\"ão"}});
    EXPECT_EQ(saida, R"(x{"modo":"copiar","caminhos":["C:\\a b","aç\"ão"]})");
}

TEST(OrigensPendentes, EntregaUmaVezEDepoisRecusaGuardar) {
    OrigensPendentes pendentes(LoteOrigens{"copiar", {"a"}});
    // The batch is stored behind the one from the constructor, and tomar returns both unmerged, in
    // that order.
    EXPECT_TRUE(pendentes.guardar_se_nao_tomadas({"mover", {"b"}}));
    const std::vector<LoteOrigens> esperado = {{"copiar", {"a"}}, {"mover", {"b"}}};
    EXPECT_EQ(pendentes.tomar(), esperado);
    EXPECT_TRUE(pendentes.tomar().empty());
    // Once taken, the store keeps nothing more, not even for a later take; false leaves the batch
    // with the caller to deliver another way.
    EXPECT_FALSE(pendentes.guardar_se_nao_tomadas({"mover", {"c"}}));
    EXPECT_TRUE(pendentes.tomar().empty());
}

TEST(SegundaInstancia, CaminhosRelativosVemDaPastaDeQuemIniciou) {
    // An empty path stays empty instead of turning into the folder itself, and ../c is joined here
    // without collapsing the dots.
    LoteOrigens lote{"copiar", {"a/b", "/abs", "", "../c"}};
    resolver_relativos(lote, "/home/u/docs");
    EXPECT_EQ(lote.caminhos,
              (std::vector<std::string>{"/home/u/docs/a/b", "/abs", "", "/home/u/docs/../c"}));
    // Resolving again with another folder must not change a path that is already absolute.
    resolver_relativos(lote, "/");
    EXPECT_EQ(lote.caminhos[0], "/home/u/docs/a/b");
}

// `--copiar ..` names the folder above: its copy is that folder's, inside the
// destination, never a ".." that would climb out of it.
TEST(SegundaInstancia, PontoEPontoPontoViramAPastaQueNomeiam) {
    // Results are compared as text, so links in the temporary folder's own path are resolved
    // first; otherwise the expected names could differ from the resolved ones.
    const std::filesystem::path base = std::filesystem::canonical(::testing::TempDir());
    const std::filesystem::path pasta = base / ("velkora-pontos-" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta / "a/b/c");
    // The link tells real resolution from text handling: from a/b, ../../atalho/.. goes through
    // the link to a/b/c and up to a/b, while collapsing the names as text would end in pasta.
    std::filesystem::create_directory_symlink(pasta / "a/b/c", pasta / "atalho");
    // The last path is meant not to exist, and it must come back unchanged, dots included.
    LoteOrigens lote{"copiar", {"..", ".", "c/..", "../../atalho/..", "/abs/nao/ha/.."}};
    resolver_relativos(lote, (pasta / "a/b").string());
    EXPECT_EQ(lote.caminhos,
              (std::vector<std::string>{(pasta / "a").string(), (pasta / "a/b").string(),
                                        (pasta / "a/b").string(), (pasta / "a/b").string(),
                                        "/abs/nao/ha/.."}));
    // EXPECT_EQ lets the test go on after a mismatch, so the tree is still removed; the link is
    // deleted without being followed.
    std::filesystem::remove_all(pasta);
}

}  // namespace
}  // namespace velkora
