/*
 * Decodes UTF-8 one sequence at a time. The validity check and the lossy copy both step through
 * the text by the size the decoder returns, which is at least 1 even for bad input, so their loops
 * end.
 */
#include "json/utf8.h"

namespace vjson {

namespace {

constexpr char32_t SUBSTITUTO = 0xFFFD;

bool continuacao(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

CodigoUtf8 decodificar_utf8(std::string_view texto, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(texto[i]);
    if (b0 < 0x80) return {b0, 1, false};
    std::size_t n;
    // The range the second byte must fall in keeps out overlong forms,
    // surrogates and code points above U+10FFFF.
    unsigned char min2 = 0x80, max2 = 0xBF;
    char32_t codigo;
    // C0 and C1 are left out because they could only begin overlong forms. Bytes from F5 up would
    // exceed U+10FFFF.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        n = 2;
        codigo = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        n = 3;
        codigo = b0 & 0x0F;
        if (b0 == 0xE0) min2 = 0xA0;
        if (b0 == 0xED) max2 = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        n = 4;
        codigo = b0 & 0x07;
        if (b0 == 0xF0) min2 = 0x90;
        if (b0 == 0xF4) max2 = 0x8F;
    } else {
        return {SUBSTITUTO, 1, true};
    }
    std::size_t k = 1;
    for (; k < n; ++k) {
        // On a cut or a bad byte, k counts only the bytes accepted so far, so the offending byte
        // is decoded afresh. E2 82 41 gives one U+FFFD for two bytes, then "A".
        if (i + k >= texto.size()) return {SUBSTITUTO, k, true};
        const auto b = static_cast<unsigned char>(texto[i + k]);
        const bool ok = k == 1 ? (b >= min2 && b <= max2) : continuacao(b);
        if (!ok) return {SUBSTITUTO, k, true};
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        codigo = (codigo << 6) | (b & 0x3F);
    }
    return {codigo, n, false};
}

bool utf8_valido(std::string_view texto) {
    for (std::size_t i = 0; i < texto.size();) {
        const auto c = decodificar_utf8(texto, i);
        if (c.invalida) return false;
        i += c.tamanho;
    }
    return true;
}

std::string utf8_substituido(std::string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        const auto c = decodificar_utf8(texto, i);
        if (c.invalida) {
            acrescentar_utf8(saida, SUBSTITUTO);
        } else {
            saida.append(texto.substr(i, c.tamanho));
        }
        i += c.tamanho;
    }
    return saida;
}

}  // namespace vjson
