/*
 * Handles Unicode text through ICU: UTF-8 decoding, lowercasing and classification of characters.
 * The UTF-32 functions work on one code point per element, whereas minusculas_utf8 goes from UTF-8
 * to UTF-8 directly. None of them reports an error: bad bytes become U+FFFD, and a failed
 * lowercasing returns the text as it came.
 */
#include "motor/win/texto.h"

#include <unicode/locid.h>
#include <unicode/ucasemap.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <memory>

namespace motor {

std::u32string decodificar_utf8(std::string_view bytes) {
    const auto* b = reinterpret_cast<const std::uint8_t*>(bytes.data());
    const auto n = static_cast<std::int64_t>(bytes.size());
    std::u32string r;
    // A code point takes at least one byte, so the byte count is an upper bound.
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
    // The root locale keeps the result independent of the user's language. The length can change:
    // U+0130 becomes "i" plus U+0307.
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

std::string minusculas_utf8(const std::string& texto) {
    UErrorCode erro = U_ZERO_ERROR;
    std::unique_ptr<UCaseMap, decltype(&ucasemap_close)> mapa(ucasemap_open("", 0, &erro),
                                                              &ucasemap_close);
    if (U_FAILURE(erro)) return texto;
    std::string saida(texto.size() * 3 + 1, '\0');
    for (;;) {
        // ICU functions do nothing when handed an error that is already set, so the overflow of
        // the previous round must be cleared.
        erro = U_ZERO_ERROR;
        const auto n =
            ucasemap_utf8ToLower(mapa.get(), saida.data(), static_cast<int32_t>(saida.size()),
                                 texto.data(), static_cast<int32_t>(texto.size()), &erro);
        if (erro == U_BUFFER_OVERFLOW_ERROR) {
            // On overflow n is the full length needed; the extra byte leaves room for the
            // terminating NUL.
            saida.resize(static_cast<std::size_t>(n) + 1);
            continue;
        }
        if (U_FAILURE(erro)) return texto;
        saida.resize(static_cast<std::size_t>(n));
        return saida;
    }
}

bool caractere_oculto(char32_t c) {
    // The plain space is a U_SPACE_SEPARATOR and would otherwise count as hidden with the others.
    if (c == U' ') return false;
    const auto u = static_cast<UChar32>(c);
    if (u_hasBinaryProperty(u, UCHAR_GRAPHEME_EXTEND)) return true;
    switch (u_charType(u)) {
        case U_SPACE_SEPARATOR:
        case U_LINE_SEPARATOR:
        case U_PARAGRAPH_SEPARATOR:
        case U_CONTROL_CHAR:
        case U_FORMAT_CHAR:
        case U_SURROGATE:
        case U_PRIVATE_USE_CHAR:
        case U_UNASSIGNED:
            return true;
        default:
            return false;
    }
}

}  // namespace motor
