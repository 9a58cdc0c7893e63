#include "motor/win/texto.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace motor {

std::u32string decodificar_utf8(std::string_view bytes) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto n = static_cast<std::int64_t>(bytes.size());
    std::u32string r;
    r.reserve(bytes.size());
    for (std::int64_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT_OR_FFFD(b, i, n, c);
        r.push_back(static_cast<char32_t>(c));
    }
    return r;
}

std::u32string minusculas(std::u32string_view texto) {
    icu::UnicodeString s;
    for (const char32_t c : texto)
        s.append(static_cast<UChar32>(c));
    s.toLower(icu::Locale::getRoot());
    std::u32string r;
    r.reserve(static_cast<std::size_t>(s.length()));
    const char16_t* b = s.getBuffer();
    for (std::int32_t i = 0, n = s.length(); i < n;) {
        UChar32 c;
        U16_NEXT(b, i, n, c);
        r.push_back(static_cast<char32_t>(c));
    }
    return r;
}

bool espaco_branco(char32_t c) {
    return u_isUWhiteSpace(static_cast<UChar32>(c)) != 0;
}

}  // namespace motor
