// Unicode services from the system's national-language functions.
#include "motor/win/texto.h"

#include <windows.h>

#include <algorithm>
#include <array>

#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

std::wstring para_utf16(std::u32string_view texto) {
    std::wstring r;
    r.reserve(texto.size());
    for (const char32_t c : texto)
        win32::acrescentar_utf16(r, c);
    return r;
}

std::u32string de_utf16(std::wstring_view u) {
    std::u32string r;
    r.reserve(u.size());
    for (std::size_t i = 0; i < u.size();)
        r.push_back(win32::ler_utf16(u, i));
    return r;
}

}  // namespace

std::u32string decodificar_utf8(std::string_view t) {
    std::u32string r;
    r.reserve(t.size());
    for (std::size_t i = 0; i < t.size();)
        r.push_back(win32::ler_utf8(t, i, false));
    return r;
}

// Lower-cases by the invariant locale, so the result does not depend on the user's language. If
// the system cannot size the result, the text comes back as it was.
std::u32string minusculas(std::u32string_view texto) {
    if (texto.empty()) return {};
    const std::wstring origem = para_utf16(texto);
    // A destination size of zero asks for the length needed. As the source length is given
    // explicitly, n counts no terminator and destino has no stray zero at its end.
    const int n = ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, origem.data(),
                                  static_cast<int>(origem.size()), nullptr, 0, nullptr, nullptr, 0);
    if (n <= 0) return std::u32string(texto);
    std::wstring destino(static_cast<std::size_t>(n), L'\0');
    ::LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_LOWERCASE, origem.data(),
                    static_cast<int>(origem.size()), destino.data(), n, nullptr, nullptr, 0);
    return de_utf16(destino);
}

bool espaco_branco(char32_t c) {
    // Unicode's White_Space list, which the system's character types do not match.
    static constexpr std::array<char32_t, 25> BRANCOS = {
        0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680,
        0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007, 0x2008,
        0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    return std::find(BRANCOS.begin(), BRANCOS.end(), c) != BRANCOS.end();
}

// Ill-formed bytes do not survive the round trip: they come out as U+FFFD, so the result can be
// longer than the input.
std::string minusculas_utf8(const std::string& texto) {
    std::u32string pontos = minusculas(decodificar_utf8(texto));
    std::string r;
    r.reserve(texto.size());
    for (const char32_t c : pontos)
        acrescentar_utf8(r, c);
    return r;
}

// The system keeps no general categories: its character types tell controls,
// blanks, combining marks and what is defined at all; format and private-use
// characters and surrogates are known by their ranges.
bool caractere_oculto(char32_t c) {
    // The space has to leave here, or the C1_SPACE test further down would call it hidden.
    if (c == U' ') return false;
    if ((c >= 0xD800 && c <= 0xDFFF) || (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000) return true;
    if (c == 0x00AD || c == 0x061C || c == 0x180E || (c >= 0x200B && c <= 0x200F) ||
        (c >= 0x202A && c <= 0x202E) || (c >= 0x2060 && c <= 0x2064) ||
        (c >= 0x2066 && c <= 0x206F) || c == 0xFEFF || (c >= 0xFFF9 && c <= 0xFFFB)) {
        return true;
    }
    const std::wstring u = para_utf16(std::u32string_view(&c, 1));
    // Two slots because GetStringTypeW writes one word per UTF-16 unit, and a code point above
    // 0xFFFF takes two units.
    WORD tipo1[2] = {};
    WORD tipo3[2] = {};
    // When the system cannot classify the character, it counts as visible.
    if (!::GetStringTypeW(CT_CTYPE1, u.data(), static_cast<int>(u.size()), tipo1) ||
        !::GetStringTypeW(CT_CTYPE3, u.data(), static_cast<int>(u.size()), tipo3)) {
        return false;
    }
    if ((tipo1[0] & C1_DEFINED) == 0) return true;
    if ((tipo1[0] & (C1_CNTRL | C1_SPACE)) != 0) return true;
    // A letter with a diacritic of its own (ç) is marked non-spacing too.
    return (tipo3[0] & C3_NONSPACING) != 0 && (tipo3[0] & C3_ALPHA) == 0;
}

}  // namespace motor
