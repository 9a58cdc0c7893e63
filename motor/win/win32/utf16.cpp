#include "motor/win/win32/utf16.h"

#include <cstdint>

#include "motor/win/texto.h"

namespace motor::win32 {
namespace {

constexpr char32_t SUBSTITUTO = 0xFFFD;

bool continuacao(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

bool alto(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}

bool baixo(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

template <class Solto>
std::string para_utf8(std::wstring_view u, Solto solto) {
    std::string r;
    r.reserve(u.size());
    for (std::size_t i = 0; i < u.size();) {
        const char32_t c = ler_utf16(u, i);
        acrescentar_utf8(r, alto(c) || baixo(c) ? solto(c) : c);
    }
    return r;
}

}  // namespace

char32_t ler_utf8(std::string_view t, std::size_t& i, bool wtf8) {
    const auto b0 = static_cast<unsigned char>(t[i++]);
    if (b0 < 0x80) return b0;
    std::size_t faltam = 0;
    char32_t c = 0;
    unsigned char menor = 0x80;
    unsigned char maior = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        faltam = 1;
        c = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        faltam = 2;
        c = b0 & 0x0F;
        if (b0 == 0xE0) menor = 0xA0;
        if (b0 == 0xED && !wtf8) maior = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        faltam = 3;
        c = b0 & 0x07;
        if (b0 == 0xF0) menor = 0x90;
        if (b0 == 0xF4) maior = 0x8F;
    } else {
        return SUBSTITUTO;
    }
    for (std::size_t k = 0; k < faltam; ++k) {
        if (i >= t.size()) return SUBSTITUTO;
        const auto b = static_cast<unsigned char>(t[i]);
        if (k == 0 ? (b < menor || b > maior) : !continuacao(b)) return SUBSTITUTO;
        c = (c << 6) | (b & 0x3F);
        ++i;
    }
    return c;
}

char32_t ler_utf16(std::wstring_view u, std::size_t& i) {
    const char32_t a = static_cast<char16_t>(u[i++]);
    if (alto(a) && i < u.size() && baixo(static_cast<char16_t>(u[i]))) {
        const char32_t b = static_cast<char16_t>(u[i++]);
        return 0x10000 + ((a - 0xD800) << 10) + (b - 0xDC00);
    }
    return a;
}

void acrescentar_utf16(std::wstring& saida, char32_t c) {
    if (c >= 0x10000) {
        saida += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
        saida += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
        saida += static_cast<wchar_t>(c);
    }
}

std::wstring para_utf16(std::string_view texto) {
    std::wstring r;
    r.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();)
        acrescentar_utf16(r, ler_utf8(texto, i, true));
    return r;
}

// Undoes para_utf16 for any units the system gives. In the other direction, two surrogates encoded
// separately that form a pair come back as one four-byte sequence.
std::string de_utf16(std::wstring_view unidades) {
    return para_utf8(unidades, [](char32_t u) { return u; });
}

// Not for paths that will be opened again: different unpaired surrogates all become the same
// U+FFFD.
std::string utf8_exibicao(std::wstring_view unidades) {
    return para_utf8(unidades, [](char32_t) { return SUBSTITUTO; });
}

}  // namespace motor::win32
