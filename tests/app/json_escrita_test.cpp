/*
 * Checks the JSON writer against exact texts in its indented and compact forms, and against the
 * reader, which must get back the value that was written. The expected texts fix member order,
 * escapes, the replacement of invalid UTF-8 and the notation of floating-point numbers. The layout
 * test starts from parsed text, while the others build their values directly.
 */
#include "json/escrita.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace vjson {
namespace {

Documento lido(std::string_view texto) {
    Documento d;
    if (auto e = ler_documento(texto, d)) ADD_FAILURE() << *e;
    return d;
}

TEST(EscritaJson, FormasBonitaECompactaVoltamAoMesmoTexto) {
    const struct {
        std::string bonita;
        std::string compacta;
    } casos[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {"null", "null"},
        {"\"\"", "\"\""},
        {"-9223372036854775808", "-9223372036854775808"},
        {R"({
  "id": "",
  "origens": [
    "/a",
    "/b"
  ],
  "vazia": [],
  "objeto": {},
  "n": -5,
  "u": 18446744073709551615,
  "f": 1.5,
  "b": true,
  "z": null,
  "ultima": {
    "x": 1,
    "lista": [
      [],
      {
        "k": false
      }
    ]
  }
})",
         R"({"id":"","origens":["/a","/b"],"vazia":[],"objeto":{},"n":-5,"u":18446744073709551615,)"
         R"("f":1.5,"b":true,"z":null,"ultima":{"x":1,"lista":[[],{"k":false}]}})"},
    };
    // The last check starts from the compact text, so the indentation must come from the writer
    // and not from the input. The cases include the 64-bit integer limits, which would lose digits
    // if they passed through a double.
    for (const auto& c : casos) {
        const auto d = lido(c.bonita);
        EXPECT_EQ(escrever(d, Forma::bonita), c.bonita);
        EXPECT_EQ(escrever(d, Forma::compacta), c.compacta);
        EXPECT_EQ(escrever(lido(c.compacta), Forma::bonita), c.bonita);
    }
}

TEST(EscritaJson, OrdemDoRegistroEValorSemRepetidos) {
    // A Documento keeps members in the order of insertion; como_argumento sorts them by key at
    // both levels, so y, b inside m becomes b, y.
    Documento d;
    d["z"] = 1;
    d["a"] = Documento::array();
    d["m"]["y"] = "1";
    d["m"]["b"] = nullptr;
    EXPECT_EQ(escrever(d, Forma::compacta), R"({"z":1,"a":[],"m":{"y":"1","b":null}})");
    EXPECT_EQ(escrever(como_argumento(d), Forma::compacta),
              R"({"a":[],"m":{"b":null,"y":"1"},"z":1})");
}

TEST(EscritaJson, EscapesApenasOsNecessarios) {
    const struct {
        std::string valor;
        std::string escrito;
    } casos[] = {
        {"\"\\\b\f\n\r\t", R"("\"\\\b\f\n\r\t")"},
        {std::string("\x00\x01\x1f", 3), R"("\u0000\u0001\u001f")"},
        {"/\x7f ç Ω 😀", "\"/\x7f ç Ω 😀\""},
        {"a\xff"
         "b",
         "\"a\xEF\xBF\xBD"
         "b\""},
        {"\xe2\x82", "\"\xEF\xBF\xBD\""},
        {"\xf0\x9f\x98x", "\"\xEF\xBF\xBDx\""},
        {"\xc0\xaf", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xed\xa0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(escrever(Documento(c.valor), Forma::compacta), c.escrito);
        Documento objeto;
        // Member names must be escaped just like values.
        objeto[c.valor] = c.valor;
        EXPECT_EQ(escrever(objeto, Forma::compacta), "{" + c.escrito + ":" + c.escrito + "}");
    }
    // What is written always reads back; valid text comes back unchanged.
    const std::string valido = "\"\\\b\f\n\r\t\x01\x7f/çΩ😀";
    Documento d;
    ASSERT_EQ(ler_documento(escrever(Documento(valido), Forma::compacta), d), std::nullopt);
    EXPECT_EQ(d.get<std::string>(), valido);
}

TEST(EscritaJson, NumerosDeVirgulaFlutuante) {
    // Whole numbers keep ".0" so that they read back as floating point. Exponents begin at 1e16
    // and at 1e-6; 1e15 and 0.00001 are still written out. JSON has no NaN or infinity, hence
    // null.
    const struct {
        double valor;
        std::string escrito;
    } casos[] = {
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {1.0, "1.0"},
        {0.1, "0.1"},
        {-2.5, "-2.5"},
        {123456789.125, "123456789.125"},
        {1e15, "1000000000000000.0"},
        {1e16, "1e16"},
        {1e20, "1e20"},
        {1.5e300, "1.5e300"},
        {0.0001, "0.0001"},
        {0.00001, "0.00001"},
        {0.000001, "1e-6"},
        {1.5e-7, "1.5e-7"},
        {5e-324, "5e-324"},
        {1.7976931348623157e308, "1.7976931348623157e308"},
        {NAN, "null"},
        {INFINITY, "null"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(escrever(Documento(c.valor), Forma::compacta), c.escrito);

    // The fixed seed makes a failure repeatable, and random bit patterns reach exponents of every
    // size.
    std::mt19937_64 gerador(7);
    std::uniform_int_distribution<std::uint64_t> bits;
    for (int i = 0; i < 2000; ++i) {
        double v;
        const auto b = bits(gerador);
        std::memcpy(&v, &b, sizeof v);
        // NaN and infinity are written as null and could not be read back as a number.
        if (!std::isfinite(v)) continue;
        Documento d;
        ASSERT_EQ(ler_documento(escrever(Documento(v), Forma::compacta), d), std::nullopt);
        // Exact equality is intended: the text must carry enough digits to restore the same
        // double.
        EXPECT_EQ(d.get<double>(), v);
    }
}

}  // namespace
}  // namespace vjson
