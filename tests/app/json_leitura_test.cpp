/*
 * Checks the JSON reader on a folder of sample files and on small texts whose full error message
 * and position are spelled out. Other tests cover the types chosen for numbers, the order and
 * repetition of members, and the nesting limit. A successful read returns no error and fills the
 * document, so the helper erro_de turns success into a fixed word that fits the same comparisons
 * as the messages.
 */
#include "json/leitura.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "json/escrita.h"

namespace vjson {
namespace {

std::string erro_de(std::string_view texto) {
    Documento d;
    return ler_documento(texto, d).value_or("(aceito)");
}

// Nested arrays with nothing inside: aninhado(2) is [[]].
std::string aninhado(std::size_t niveis) {
    return std::string(niveis, '[') + std::string(niveis, ']');
}

TEST(LeituraJson, CasosDoConjuntoPublico) {
    const std::filesystem::path pasta = std::string(VELKORA_DADOS_TESTE) + "/json-parsing";
    ASSERT_TRUE(std::filesystem::is_directory(pasta)) << pasta;
    std::string falhas;
    int casos = 0;
    // Failures are gathered in one text, so a single run lists each file that went wrong instead
    // of stopping at the first.
    for (const auto& entrada : std::filesystem::directory_iterator(pasta)) {
        const auto nome = entrada.path().filename().string();
        if (entrada.path().extension() != ".json") continue;
        // Binary mode, so that the reader gets the file's bytes unchanged.
        std::ifstream arquivo(entrada.path(), std::ios::binary);
        std::stringstream conteudo;
        conteudo << arquivo.rdbuf();
        Documento d;
        const auto erro = ler_documento(conteudo.str(), d);
        ++casos;
        // The name's prefix gives the verdict: y_ must be accepted and n_ refused. Other files may
        // go either way, but an error must always carry its position.
        if (nome.starts_with("y_") && erro) falhas += nome + ": " + *erro + "\n";
        if (nome.starts_with("n_") && !erro) falhas += nome + ": aceito\n";
        if (erro && erro->find(" at line ") == std::string::npos) {
            falhas += nome + ": sem posição: " + *erro + "\n";
        }
    }
    // Without this, a folder with few or no .json files would pass with nothing tested.
    EXPECT_GT(casos, 300);
    EXPECT_EQ(falhas, "");
}

TEST(LeituraJson, MensagemEPosicaoDeCadaFalhaDeSintaxe) {
    // Lines count from 1, and the column is the number of bytes read on the line, so empty input
    // fails at column 0. A newline that is itself the wrong byte has already been read: "tru"
    // followed by one fails at column 0 of the next line.
    const struct {
        std::string texto;
        std::string erro;
    } casos[] = {
        {"", "EOF while parsing a value at line 1 column 0"},
        {"  \n ", "EOF while parsing a value at line 2 column 1"},
        {"\xEF\xBB\xBF{}", "expected value at line 1 column 1"},
        {"]", "expected value at line 1 column 1"},
        {"nan", "expected ident at line 1 column 2"},
        {"[,1]", "expected value at line 1 column 2"},
        {"[1,,2]", "expected value at line 1 column 4"},
        {"[1,]", "trailing comma at line 1 column 4"},
        {"{\"a\":1,}", "trailing comma at line 1 column 8"},
        {"[1 2]", "expected `,` or `]` at line 1 column 4"},
        {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
        {"{\"a\" 1}", "expected `:` at line 1 column 6"},
        {"{1:2}", "key must be a string at line 1 column 2"},
        {"{,}", "key must be a string at line 1 column 2"},
        {"[tru]", "expected ident at line 1 column 5"},
        {"{\n  \"a\": tru\n}", "expected ident at line 3 column 0"},
        {"[nul", "EOF while parsing a value at line 1 column 4"},
        {"[", "EOF while parsing a list at line 1 column 1"},
        {"[1,2", "EOF while parsing a list at line 1 column 4"},
        {"{", "EOF while parsing an object at line 1 column 1"},
        {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
        {"{\"a\":1", "EOF while parsing an object at line 1 column 6"},
        {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
        {"\"abc", "EOF while parsing a string at line 1 column 4"},
        {"\"\\x\"", "invalid escape at line 1 column 3"},
        {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
        {"\"\\u12\"", "EOF while parsing a string at line 1 column 6"},
        {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
        {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
        {"[\"\\uD800\"]", "unexpected end of hex escape at line 1 column 9"},
        {"\"a\tb\"",
         "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
        {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
        {"01", "invalid number at line 1 column 2"},
        {"-01", "invalid number at line 1 column 3"},
        {"[-]", "invalid number at line 1 column 3"},
        {"-", "EOF while parsing a value at line 1 column 1"},
        {"1.", "EOF while parsing a value at line 1 column 2"},
        {"1.x", "invalid number at line 1 column 3"},
        {"1e", "EOF while parsing a value at line 1 column 2"},
        {"1e+x", "invalid number at line 1 column 4"},
        {"1e400", "number out of range at line 1 column 5"},
        {"[1]x", "trailing characters at line 1 column 4"},
        {"[1]\n  x", "trailing characters at line 2 column 3"},
        {"{} {}", "trailing characters at line 1 column 4"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(erro_de(c.texto), c.erro) << c.texto;
}

TEST(LeituraJson, ValoresLidos) {
    Documento d;
    ASSERT_EQ(ler_documento(" [0, -0, 18446744073709551615, -9223372036854775808, "
                            "18446744073709551616, 1.5, 1e-400, \"\\ud83d\\ude00\\u00e7\\/\"] ",
                            d),
              std::nullopt);
    // A number without a sign is read as unsigned, which lets 18446744073709551615 fit.
    EXPECT_TRUE(d[0].is_number_unsigned());
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[2].get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_TRUE(d[3].is_number_integer());
    EXPECT_EQ(d[3].get<std::int64_t>(), INT64_MIN);
    // One more than the unsigned limit no longer fits an integer and becomes a double instead of
    // an error.
    EXPECT_TRUE(d[4].is_number_float());
    EXPECT_EQ(d[4].get<double>(), 18446744073709551616.0);
    EXPECT_EQ(d[5].get<double>(), 1.5);
    // A number too small for a double reads as zero, whereas one too large, such as 1e400, is
    // refused.
    EXPECT_EQ(d[6].get<double>(), 0.0);
    EXPECT_EQ(d[7].get<std::string>(), "😀ç/");
}

TEST(LeituraJson, MembrosNaOrdemEscritaComRepetidos) {
    Documento d;
    ASSERT_EQ(ler_documento(R"({"b":1,"a":{"y":2,"x":3},"b":4})", d), std::nullopt);
    // Both "b" members are kept, which makes three.
    ASSERT_EQ(d.size(), 3u);
    std::vector<std::string> chaves;
    for (const auto& [chave, valor] : d.items())
        chaves.push_back(chave);
    EXPECT_EQ(chaves, (std::vector<std::string>{"b", "a", "b"}));
    // Lookup by name finds the first "b", with 1, while the conversion to an argument below keeps
    // the last, with 4.
    EXPECT_EQ(d["b"], 1);
    EXPECT_EQ(escrever(d, Forma::compacta), R"({"b":1,"a":{"y":2,"x":3},"b":4})");
    // A command argument sees keys in byte order and the last value of a repeated key.
    EXPECT_EQ(escrever(como_argumento(d), Forma::compacta), R"({"a":{"x":3,"y":2},"b":4})");
}

TEST(LeituraJson, LimiteDeAninhamento) {
    // 127 levels are accepted, and the bracket that opens level 128 is refused as soon as it is
    // read, at column 128.
    EXPECT_EQ(erro_de(aninhado(127)), "(aceito)");
    EXPECT_EQ(erro_de(aninhado(128)), "recursion limit exceeded at line 1 column 128");
    // Objects count as levels too. The prefix takes 6 bytes and two levels, so the last of the 126
    // brackets opens level 128 at column 6 + 126 = 132.
    EXPECT_EQ(erro_de("[{\"a\":" + aninhado(126) + "}]"),
              "recursion limit exceeded at line 1 column 132");
    // Very deep input stops at the same place, so its length cannot exhaust the stack.
    EXPECT_EQ(erro_de(std::string(100000, '[')), "recursion limit exceeded at line 1 column 128");
}

}  // namespace
}  // namespace vjson
