// Record decoding through `Fonte`, with a small record of every field kind.
#include <gtest/gtest.h>

#include "json/leitura.h"

namespace vjson {
namespace {

struct Sub {
    std::uint64_t x = 0;
};

// `s` and `sub` accept null and then hold no value, while `lista` refuses null and is only empty
// when its key is absent.
struct Amostra {
    std::string id;
    std::string nome;
    std::vector<std::string> lista;
    std::uint64_t n = 0;
    std::optional<std::int64_t> s;
    bool flag = false;
    std::optional<Sub> sub;
};

// The table ties the key to `r.x`, so the read writes straight into `r`. The name passed along
// comes back in messages as `expected struct Sub`.
Falha ler(Fonte& f, Sub& r) {
    const Campo campos[] = {obrigatorio("x", r.x)};
    return f.ler_estrutura("Sub", campos);
}

Falha ler(Fonte& f, Amostra& r) {
    // The order here is also the order of the list form: in `["i","a",["p"],7,null,true]` the 7 is
    // `n` because `n` stands fourth. Moving an entry changes which element fills which field.
    const Campo campos[] = {
        opcional("id", r.id),   obrigatorio("nome", r.nome), opcional("lista", r.lista),
        obrigatorio("n", r.n),  opcional("s", r.s),          obrigatorio("flag", r.flag),
        opcional("sub", r.sub),
    };
    return f.ler_estrutura("Amostra", campos);
}

// Reads straight from the text, so messages carry a line and column. No error becomes `(aceito)`,
// which lets one string comparison cover success and failure.
std::string do_texto(std::string_view texto, Amostra& r) {
    return ler_texto(texto, [&r](Fonte& f) { return ler(f, r); }).value_or("(aceito)");
}

std::string do_texto(std::string_view texto) {
    Amostra r;
    return do_texto(texto, r);
}

// Parses the whole text into a document first, so the reader's messages have no position and a
// repeated key has already shrunk to its last value. The prefix keeps a syntax error from passing
// for a refusal by the record.
std::string do_argumento(std::string_view texto, Amostra& r) {
    Documento d;
    if (auto e = ler_documento(texto, d)) return "texto inválido: " + *e;
    return ler_argumento(como_argumento(d), [&r](Fonte& f) { return ler(f, r); })
        .value_or("(aceito)");
}

std::string do_argumento(std::string_view texto) {
    Amostra r;
    return do_argumento(texto, r);
}

// These are 28 bytes without braces. After `{` and a comma, what `com` appends starts at column
// 31, on which the expected columns rest: the number in `"s":1e3` ends at 37.
constexpr std::string_view BASE = R"("nome":"a","n":1,"flag":true)";

std::string com(std::string_view extra) {
    return "{" + std::string(BASE) + "," + std::string(extra) + "}";
}

// `Nome` differs from `nome` only in case and counts as unknown, so its number is skipped like the
// nested value of `outro` instead of failing as a non-string.
TEST(RegistroJson, ObjetoCompletoEPadroes) {
    Amostra r;
    ASSERT_EQ(do_texto(R"({"nome":"ç","Nome":1,"outro":[1,{"a":[]},"x"],"n":18446744073709551615,
                          "flag":false,"lista":["p","q"],"s":-5,"sub":{"x":2}})",
                       r),
              "(aceito)");
    EXPECT_EQ(r.id, "");
    EXPECT_EQ(r.nome, "ç");
    EXPECT_EQ(r.n, 18446744073709551615u);
    EXPECT_FALSE(r.flag);
    EXPECT_EQ(r.lista, (std::vector<std::string>{"p", "q"}));
    EXPECT_EQ(r.s, -5);
    ASSERT_TRUE(r.sub);
    EXPECT_EQ(r.sub->x, 2u);

    Amostra minimo;
    ASSERT_EQ(do_texto("{" + std::string(BASE) + R"(,"s":null,"sub":null})", minimo), "(aceito)");
    EXPECT_TRUE(minimo.lista.empty());
    EXPECT_FALSE(minimo.s);
    EXPECT_FALSE(minimo.sub);
}

// A refused scalar has been read to its end, so `{"nome":null}` gives column 12; a list or map is
// refused before its bracket, so `{"nome":[1]}` gives 8, the colon. A repeated key fails before
// its value is read. A missing one is noticed at the closing brace, ahead of trailing text as in
// `{"n":1} x`.
TEST(RegistroJson, FalhasDoTextoComPosicao) {
    const struct {
        std::string texto;
        std::string erro;
    } casos[] = {
        {"{}", "missing field `nome` at line 1 column 2"},
        {R"({"Nome":"a"})", "missing field `nome` at line 1 column 12"},
        {R"({"n":1} x)", "missing field `nome` at line 1 column 7"},
        {R"({"nome":"a","nome":"a"})", "duplicate field `nome` at line 1 column 18"},
        {R"({"nome":"a","nome" :"a"})", "duplicate field `nome` at line 1 column 19"},
        {R"({"nome":5})", "invalid type: integer `5`, expected a string at line 1 column 9"},
        {R"({"nome":[1]})", "invalid type: sequence, expected a string at line 1 column 8"},
        {R"({"nome":{}})", "invalid type: map, expected a string at line 1 column 8"},
        {R"({"nome":null})", "invalid type: null, expected a string at line 1 column 12"},
        {R"({"nome":"a","n":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 18"},
        {R"({"nome":"a","n":1.5})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 19"},
        {R"({"nome":"a","n":"4"})", "invalid type: string \"4\", expected u64 at line 1 column 19"},
        {R"({"nome":"a","n":true})",
         "invalid type: boolean `true`, expected u64 at line 1 column 20"},
        {R"({"nome":"a","n":"x","flag":1})",
         "invalid type: string \"x\", expected u64 at line 1 column 19"},
        {com(R"("flag":1)"), "duplicate field `flag` at line 1 column 36"},
        {R"({"nome":"a","n":1,"flag":1})",
         "invalid type: integer `1`, expected a boolean at line 1 column 26"},
        {com(R"("s":9223372036854775808)"),
         "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 53"},
        {com(R"("s":1e3)"),
         "invalid type: floating point `1000.0`, expected i64 at line 1 column 37"},
        {com(R"("lista":null)"), "invalid type: null, expected a sequence at line 1 column 42"},
        {com(R"("lista":["a",1])"),
         "invalid type: integer `1`, expected a string at line 1 column 44"},
        {com(R"("sub":{})"), "missing field `x` at line 1 column 38"},
        {com(R"("sub":"x")"),
         "invalid type: string \"x\", expected struct Sub at line 1 column 39"},
        {com(R"("outro":[1,})"), "expected value at line 1 column 42"},
        {com(R"("outro":{"a":1,})"), "key must be a string at line 1 column 46"},
        {com(R"("outro":"\q")"), "invalid escape at line 1 column 41"},
        {"{" + std::string(BASE) + "} x", "trailing characters at line 1 column 32"},
        {R"("x")", "invalid type: string \"x\", expected struct Amostra at line 1 column 3"},
        {"17", "invalid type: integer `17`, expected struct Amostra at line 1 column 2"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {"[]", "invalid length 1, expected struct Amostra with 7 elements at line 1 column 2"},
        {R"(["i","a"])",
         "invalid length 3, expected struct Amostra with 7 elements at line 1 column 9"},
        {R"(["i","a",[],1,null,true,null,0])", "trailing characters at line 1 column 30"},
        {R"(["i","a",[],1,null,true,null,])", "trailing comma at line 1 column 30"},
        {"{\n  \"nome\": \"a\",\n  \"n\": -2\n}",
         "invalid value: integer `-2`, expected u64 at line 3 column 9"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(do_texto(c.texto), c.erro) << c.texto;
}

TEST(RegistroJson, FormaDeLista) {
    Amostra r;
    // `s` may be left out at index 4, so the first gap that counts is `flag` at index 5, and that
    // index is the length reported. By the same rule `[]` gives 1 and `["i","a"]` gives 3.
    ASSERT_EQ(do_texto(R"(["i","a",[],7])", r),
              "invalid length 5, expected struct Amostra with 7 elements at line 1 column 14");
    ASSERT_EQ(do_texto(R"(["i","a",["p"],7,null,true])", r), "(aceito)");
    EXPECT_EQ(r.id, "i");
    EXPECT_EQ(r.lista, (std::vector<std::string>{"p"}));
    EXPECT_EQ(r.n, 7u);
    EXPECT_TRUE(r.flag);
    EXPECT_FALSE(r.sub);
}

// The same table through the other reader. With eight elements it reports the real count, where
// the text reader stops at the eighth with `trailing characters`.
TEST(RegistroJson, ValorDeArgumento) {
    const struct {
        std::string texto;
        std::string erro;
    } casos[] = {
        {"{}", "missing field `nome`"},
        {"[]", "invalid length 1, expected struct Amostra with 7 elements"},
        {R"(["i","a",[],1,null,true,null,0])",
         "invalid length 8, expected fewer elements in array"},
        {R"({"nome":"a","n":-1,"flag":true})", "invalid value: integer `-1`, expected u64"},
        {R"("x")", "invalid type: string \"x\", expected struct Amostra"},
        // Keys are visited in byte order: "flag" before "n".
        {R"({"nome":"a","n":"x","flag":1})", "invalid type: integer `1`, expected a boolean"},
        {com(R"("sub":[])"), "invalid length 0, expected struct Sub with 1 elements"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(do_argumento(c.texto), c.erro) << c.texto;

    Amostra r;
    ASSERT_EQ(do_argumento(R"({"nome":"a","nome":"b","n":1,"flag":true,"s":-3})", r), "(aceito)");
    EXPECT_EQ(r.nome, "b");
    EXPECT_EQ(r.s, -3);
}

// A bare scalar in place of a record is refused with its value quoted, which exposes the
// formatting. Integers outside the 64-bit ranges turn into floating point: -9223372036854775808
// stays an integer, one less does not. Floats print without an exponent, so `1e20` becomes 21
// digits and `.0`.
TEST(RegistroJson, DescricaoDoValorEncontrado) {
    const struct {
        std::string valor;
        std::string achado;
    } casos[] = {
        {"1.5", "floating point `1.5`"},
        {"2.0", "floating point `2.0`"},
        {"1e20", "floating point `100000000000000000000.0`"},
        {"1e-7", "floating point `0.0000001`"},
        {"-0.0", "floating point `-0.0`"},
        {"18446744073709551616", "floating point `18446744073709552000.0`"},
        {"-9223372036854775809", "floating point `-9223372036854776000.0`"},
        {"-9223372036854775808", "integer `-9223372036854775808`"},
        {"false", "boolean `false`"},
        {R"("a\"b\\c\td\u0001")", R"(string "a\"b\\c\td\u{1}")"},
        {R"("ç\u00a0\u200b\u0301'/")", "string \"ç\\u{a0}\\u{200b}\\u{301}'/\""},
    };
    for (const auto& c : casos) {
        const auto esperado = "invalid type: " + c.achado + ", expected struct Amostra";
        // The scalar is the whole text, so its last byte gives the column. `size()` counts bytes,
        // so `ç` adds two.
        EXPECT_EQ(do_texto(c.valor),
                  esperado + " at line 1 column " + std::to_string(c.valor.size()));
        EXPECT_EQ(do_argumento(c.valor), esperado);
    }
}

TEST(RegistroJson, ValorIgnoradoSemLimiteDeProfundidade) {
    // Nesting inside a skipped value must not meet a depth limit, so 5000 lists under an unknown
    // key are accepted once they are closed.
    const std::string fundo(5000, '[');
    EXPECT_EQ(do_texto(com(R"("outro":)" + fundo + std::string(5000, ']'))), "(aceito)");
    // `com` adds its brace after 38 + 5000 bytes, so it stands at 5039, where an element was due.
    // Without that brace, the next text simply ends after 9 + 5000 bytes.
    EXPECT_EQ(do_texto(com(R"("outro":)" + fundo)), "expected value at line 1 column 5039");
    EXPECT_EQ(do_texto(R"({"outro":)" + fundo), "EOF while parsing a list at line 1 column 5009");
}

TEST(RegistroJson, MapaComChavesRepetidas) {
    std::vector<std::pair<std::string, std::uint64_t>> lidos;
    const auto erro = ler_texto(R"({"b":1,"a":2,"b":3})", [&lidos](Fonte& f) {
        // Called for each pair, repeats included, so the second `b` arrives too and three entries
        // are collected. An empty `Falha` means the pair was accepted.
        return f.ler_mapa([&lidos](std::string chave, Fonte& valor) {
            std::uint64_t n = 0;
            if (auto e = valor.ler_u64(n)) return e;
            lidos.emplace_back(std::move(chave), n);
            return Falha{};
        });
    });
    EXPECT_EQ(erro, std::nullopt);
    EXPECT_EQ(lidos.size(), 3u);
    // The list is refused before its bracket is consumed, hence column 0, and the empty callback
    // is not reached.
    EXPECT_EQ(ler_texto("[]", [](Fonte& f) { return f.ler_mapa({}); }),
              "invalid type: sequence, expected a map at line 1 column 0");
}

TEST(RegistroJson, ErroProprioDoRegistroRecebeAPosicao) {
    const auto erro = ler_texto(R"({"k": "x"  })", [](Fonte& f) {
        const Campo campos[] = {{"k", Presenca::obrigatorio, [](Fonte& c) -> Falha {
                                     std::string s;
                                     if (auto e = c.ler_string(s)) return e;
                                     // The error leaves its position empty and the reader fills it
                                     // in. The string ends at column 9, but two spaces put the
                                     // closing brace at 12, and that is the place reported.
                                     return Erro{"unknown variant `" + s + "`", std::nullopt};
                                 }}};
        return f.ler_estrutura("R", campos);
    });
    EXPECT_EQ(erro, "unknown variant `x` at line 1 column 12");
}

}  // namespace
}  // namespace vjson
