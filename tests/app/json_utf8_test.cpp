/*
 * Runs well-formed and malformed byte sequences through the UTF-8 check and the repair, which must
 * return valid text unchanged and put a replacement character in place of each malformed piece.
 */
#include "json/utf8.h"

#include <gtest/gtest.h>

namespace vjson {
namespace {

TEST(Utf8, ValidadeESubstituicaoPorSubparteMaxima) {
    // U+FFFD in UTF-8. The cut-off `E2 82` yields one, while `E0 80 80` yields three, because 80
    // cannot follow E0.
    const std::string R = "\xEF\xBF\xBD";
    const struct {
        std::string texto;
        bool valido;
        std::string substituido;
    } casos[] = {
        {"", true, ""},
        {"aç€😀\x7f", true, "aç€😀\x7f"},
        {"\xef\xbf\xbf\xf4\x8f\xbf\xbf", true, "\xef\xbf\xbf\xf4\x8f\xbf\xbf"},
        {"a\xff"
         "b",
         false, "a" + R + "b"},
        {"\x80", false, R},
        {"\xe2\x82", false, R},
        {"\xf0\x9f\x98x", false, R + "x"},
        {"\xc0\xaf", false, R + R},
        {"\xe0\x80\x80", false, R + R + R},
        {"\xed\xa0\x80", false, R + R + R},
        {"\xf4\x90\x80\x80", false, R + R + R + R},
        {"\xf5", false, R},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(utf8_valido(c.texto), c.valido) << c.texto;
        EXPECT_EQ(utf8_substituido(c.texto), c.substituido) << c.texto;
    }
}

}  // namespace
}  // namespace vjson
