/*
 * Checks the speed store on disk: its exact bytes, replacement by serial, and a reader that
 * accepts or refuses a file as a whole. The fixture points APPDATA at a temporary folder, so
 * registrar_velocidade and carregar_velocidades share a private unidades.json. Tests either go
 * through those two functions or plant raw text with escrever to see how loading reacts.
 */
#include "velocidades/armazenamento.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "json/escrita.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

class ArmazenamentoVelocidades : public ::testing::Test {
  protected:
    void SetUp() override { ::setenv("APPDATA", pasta_.caminho().c_str(), 1); }
    void TearDown() override { ::unsetenv("APPDATA"); }

    std::string arquivo() const { return pasta_ / "VelkoraCopy/unidades.json"; }
    // Binary mode keeps line endings as stored; a missing file reads as an empty string.
    std::string conteudo() const {
        std::ifstream entrada(arquivo(), std::ios::binary);
        return {std::istreambuf_iterator<char>(entrada), {}};
    }
    void escrever(const std::string& texto) const {
        fs::create_directories(pasta_ / "VelkoraCopy");
        std::ofstream(arquivo(), std::ios::binary) << texto;
    }

    PastaTemporaria pasta_;
};

TEST_F(ArmazenamentoVelocidades, BytesExatosDeUmRegistro) {
    EXPECT_TRUE(carregar_velocidades().empty());
    registrar_velocidade("0A1B2C3D", {1500000000.5, 812345678.25, 1700000000123});
    // The layout is indented by two spaces, keeps this key order and has no newline at the end.
    EXPECT_EQ(conteudo(),
              "{\n"
              "  \"0A1B2C3D\": {\n"
              "    \"leitura\": 1500000000.5,\n"
              "    \"gravacao\": 812345678.25,\n"
              "    \"quandoMs\": 1700000000123\n"
              "  }\n"
              "}");
#ifdef _WIN32
    // The skip returns from the test here, so the permission check below is not reached on
    // Windows.
    GTEST_SKIP() << "o Windows não guarda os bits de permissão de um arquivo";
#endif
    // Exactly owner read and write: any group or other bit fails the comparison.
    EXPECT_EQ(fs::status(arquivo()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

// A new result replaces its serial's; the others stay.
TEST_F(ArmazenamentoVelocidades, UmaEntradaPorSerie) {
    registrar_velocidade("00000000", {1, 2, 3});
    registrar_velocidade("FFFF0000", {4, 5, 6});
    registrar_velocidade("00000000", {7, 8, 9});
    const MapaVelocidades mapa = carregar_velocidades();
    ASSERT_EQ(mapa.size(), 2u);
    EXPECT_EQ(mapa.at("00000000").leitura, 7);
    EXPECT_EQ(mapa.at("00000000").quandoMs, 9);
    EXPECT_EQ(mapa.at("FFFF0000").gravacao, 5);
    // Speeds are written as doubles, so 7 becomes 7.0, while quandoMs stays an integer.
    EXPECT_EQ(vjson::escrever(velocidades_como_json(mapa), vjson::Forma::compacta),
              R"({"00000000":{"leitura":7.0,"gravacao":8.0,"quandoMs":9},)"
              R"("FFFF0000":{"leitura":4.0,"gravacao":5.0,"quandoMs":6}})");
}

// One value that breaks a rule empties the whole store, and the next result
// then stands alone.
TEST_F(ArmazenamentoVelocidades, LeitorEstrito) {
    const std::string valido = R"({"leitura": 1.5, "gravacao": 2, "quandoMs": -3})";
    struct Caso {
        std::string texto;
        bool lido;
    };
    // Unknown keys and surrounding whitespace pass, and an integer is accepted as a speed. A
    // missing or repeated key, a wrong type, trailing text or an invalid UTF-8 byte refuses
    // everything, even beside a valid entry. For quandoMs, 3.0 is not an integer and
    // 9223372036854775808 is one above the signed 64-bit maximum.
    const Caso casos[] = {
        {"{}", true},
        {R"({"A": )" + valido + "}", true},
        {R"({"A": {"leitura": 1, "gravacao": 2, "quandoMs": 3, "outra": [null]}})", true},
        {"  {\"A\": " + valido + "}\n\t ", true},
        {"", false},
        {"[]", false},
        {"{\"A\": " + valido + "} {}", false},
        {"{\"A\": " + valido + "} x", false},
        {R"({"A": )" + valido + R"(, "B": {"leitura": 1, "gravacao": 2}})", false},
        {R"({"A": {"leitura": 1, "leitura": 1, "gravacao": 2, "quandoMs": 3}})", false},
        {R"({"A": {"leitura": null, "gravacao": 2, "quandoMs": 3}})", false},
        {R"({"A": {"leitura": "1", "gravacao": 2, "quandoMs": 3}})", false},
        {R"({"A": {"leitura": 1, "gravacao": 2, "quandoMs": 3.0}})", false},
        {R"({"A": {"leitura": 1, "gravacao": 2, "quandoMs": 9223372036854775808}})", false},
        {R"({"A": 1})", false},
        {"{\"A\": " + valido + ", \"B\xff\": " + valido + "}", false},
        {"{\"A\": " + valido + "}\xff", false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // The parser tells refusal from an empty store; loading does not, so "{}" also counts as
        // empty below.
        EXPECT_EQ(ler_velocidades(c.texto).has_value(), c.lido);
        escrever(c.texto);
        EXPECT_EQ(carregar_velocidades().empty(), !c.lido || c.texto == "{}");
    }

    const auto lido = ler_velocidades(R"({"A": )" + valido + "}");
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->at("A").leitura, 1.5);
    EXPECT_EQ(lido->at("A").gravacao, 2.0);
    EXPECT_EQ(lido->at("A").quandoMs, -3);

    // A store that does not read is set aside whole before a fresh one starts.
    const std::string ilegivel = "{\"A\": " + valido + "} x";
    escrever(ilegivel);
    registrar_velocidade("B", {1, 1, 1});
    const MapaVelocidades depois = carregar_velocidades();
    ASSERT_EQ(depois.size(), 1u);
    EXPECT_EQ(depois.count("B"), 1u);
    std::vector<std::string> a_parte;
    // The name set aside carries a varying suffix, so the folder is searched by prefix.
    for (const auto& item : fs::directory_iterator(pasta_ / "VelkoraCopy")) {
        if (item.path().filename().string().starts_with("unidades.json.ilegivel-")) {
            std::ifstream entrada(item.path(), std::ios::binary);
            a_parte.emplace_back(std::istreambuf_iterator<char>(entrada),
                                 std::istreambuf_iterator<char>());
        }
    }
    // Exactly one file, byte for byte: the unreadable texts that the loop above only loaded were
    // not set aside, so that happens on registering.
    EXPECT_EQ(a_parte, std::vector<std::string>{ilegivel});
}

}  // namespace
}  // namespace velkora
