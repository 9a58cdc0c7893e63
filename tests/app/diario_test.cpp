// The journal of a directly started copy: its content, its names and the set
// of journals of running copies.
#include "copias/diario.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "pasta_temporaria.h"
#include "tempo.h"

namespace velkora {
namespace {

// Runs the journal functions against a real folder and checks what they leave on disk. The fixture
// points APPDATA at a temporary folder before each test, so journals land under
// VelkoraCopy/tarefas inside it. gravar_diario gives back the path of the file it wrote and
// apagar_diario takes that path; between the two calls the tests parse the file and look the path
// up in DIARIOS_ATIVOS.
std::string conteudo(const std::string& caminho) {
    std::ifstream f(caminho, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

class Diarios : public ::testing::Test {
  protected:
    void SetUp() override { setenv("APPDATA", pasta_.caminho().c_str(), 1); }
    void TearDown() override { unsetenv("APPDATA"); }

    std::string tarefas() const { return pasta_ / "VelkoraCopy/tarefas"; }

    PastaTemporaria pasta_;
};

PedidoCopia pedido() {
    PedidoCopia p;
    p.origens = {"/o"};
    p.destino = "/d";
    p.modo = "copiar";
    p.seJaExistir = "pular";
    return p;
}

TEST_F(Diarios, ConteudoENomeDoDiario) {
    EXPECT_EQ(pasta_tarefas(), tarefas());
    // Read before the journal is written, which makes it a lower bound for the number in the name
    // (c, a millisecond count, .json). The bound is not an exact match, because time passes and
    // taken names are stepped over.
    const auto antes = ms_unix(filetime_agora());
    const auto caminho = gravar_diario(pedido());
    ASSERT_TRUE(caminho);
    EXPECT_TRUE(DIARIOS_ATIVOS.contem(*caminho));

    const auto nome = std::filesystem::path(*caminho).filename().string();
    ASSERT_EQ(nome.substr(nome.size() - 5), ".json");
    const auto id = nome.substr(0, nome.size() - 5);
    ASSERT_EQ(id[0], 'c');
    EXPECT_GE(std::stoll(id.substr(1)), antes);

    vjson::Documento lido;
    ASSERT_EQ(vjson::ler_documento(conteudo(*caminho), lido), std::nullopt);
    std::vector<std::string> chaves;
    for (const auto& [chave, valor] : lido.items())
        chaves.push_back(chave);
    // Comparing vectors checks the order of the keys in the file as well as their presence.
    EXPECT_EQ(chaves, (std::vector<std::string>{"id", "pedido", "inicio", "inicioMs"}));
    EXPECT_EQ(lido["id"], id);
    EXPECT_EQ(lido["pedido"], pedido_como_json(pedido()));
    EXPECT_EQ(lido["inicioMs"], ms_unix(lido["inicio"].get<std::int64_t>()));
    // Pretty, two spaces, no line break after the last brace.
    const auto texto = conteudo(*caminho);
    EXPECT_EQ(texto.substr(0, 10), "{\n  \"id\": ");
    EXPECT_EQ(texto.back(), '}');

    apagar_diario(*caminho);
    EXPECT_FALSE(DIARIOS_ATIVOS.contem(*caminho));
    EXPECT_FALSE(std::filesystem::exists(*caminho));
}

TEST_F(Diarios, CopiaRetomadaGuardaOInicioOriginal) {
    auto p = pedido();
    // FILETIME counts units of 100 ns and 116444736000000000 is the Unix epoch, so this start lies
    // 123456789 units after it: 123456789 / 10000 gives 12345 whole milliseconds, the inicioMs
    // expected below.
    p.retomarDesde = 116444736000000000 + 123456789;
    const auto caminho = gravar_diario(p);
    ASSERT_TRUE(caminho);
    vjson::Documento lido;
    ASSERT_EQ(vjson::ler_documento(conteudo(*caminho), lido), std::nullopt);
    EXPECT_EQ(lido["inicio"], 116444736000000000 + 123456789);
    EXPECT_EQ(lido["inicioMs"], 12345);
    EXPECT_EQ(lido["pedido"]["retomarDesde"], 116444736000000000 + 123456789);
    apagar_diario(*caminho);
}

TEST_F(Diarios, NomesNuncaSeRepetemNemSubstituemUmArquivo) {
    // The next names taken by files another process left: they are stepped
    // over and kept as they were.
    ASSERT_TRUE(pasta_tarefas());
    const auto agora = ms_unix(filetime_agora());
    std::set<std::string> alheios;
    // Takes 300 consecutive names: with agora at 1000, c1000.json to c1299.json.
    for (std::int64_t ms = agora; ms < agora + 300; ++ms) {
        const auto caminho = tarefas() + "/c" + std::to_string(ms) + ".json";
        std::ofstream(caminho) << "alheio";
        alheios.insert(caminho);
    }
    std::set<std::string> nossos;
    for (int i = 0; i < 50; ++i) {
        const auto caminho = gravar_diario(pedido());
        ASSERT_TRUE(caminho);
        EXPECT_FALSE(alheios.contains(*caminho)) << *caminho;
        // insert reports false for a path already in the set. The journals are deleted only after
        // this loop, so all 50 exist side by side.
        EXPECT_TRUE(nossos.insert(*caminho).second) << *caminho;
    }
    for (const auto& caminho : alheios)
        EXPECT_EQ(conteudo(caminho), "alheio");
    for (const auto& caminho : nossos)
        apagar_diario(caminho);
    // Only the foreign files remain: no temporary file was left behind.
    std::size_t restantes = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(tarefas()))
        ++restantes;
    EXPECT_EQ(restantes, alheios.size());
}

TEST_F(Diarios, SemPastaDeDadosNaoHaDiario) {
    // The data folder's place is taken by a file.
    std::ofstream(pasta_ / "VelkoraCopy") << "";
    // No folder can be made below a plain file; both functions answer with an empty result instead
    // of a path.
    EXPECT_EQ(pasta_tarefas(), std::nullopt);
    EXPECT_EQ(gravar_diario(pedido()), std::nullopt);
}

}  // namespace
}  // namespace velkora
