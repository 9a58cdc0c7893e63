// The Unicode services the engine and the core need: decoding names, the white
// space of the Unicode tables and caseless comparison. Linux takes them from ICU,
// Windows from the system's national-language functions.
#pragma once

#include <string>
#include <string_view>

namespace motor {

// UTF-8 to code points; each maximal ill-formed subpart reads as U+FFFD.
std::u32string decodificar_utf8(std::string_view bytes);

// Appends the UTF-8 bytes of one code point; a lone surrogate gets its own
// three bytes, as WTF-8 keeps it.
void acrescentar_utf8(std::string& saida, char32_t c);

// The lower-case form in the root (invariant) locale, never the process's: a
// Turkish default would turn "I" into a dotless "ı".
std::u32string minusculas(std::u32string_view texto);

// Unicode's White_Space property.
bool espaco_branco(char32_t c);

// The lower-case form of UTF-8 text in the root locale, with the full mappings
// (a final sigma included).
std::string minusculas_utf8(const std::string& texto);

// Characters a quoted text shows escaped: separators, controls, format and
// private-use characters, surrogates, unassigned code points and combining
// extenders.
bool caractere_oculto(char32_t c);

}  // namespace motor
