// Paths between the engine and the wide Windows calls. The engine holds a path as
// WTF-8: UTF-8 in which an unpaired surrogate of the system's UTF-16 is kept as its
// own three-byte sequence, so that any name the system gives comes back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace motor::win32 {

// One code point of UTF-8 at `i`, advancing past it; each maximal ill-formed
// subpart reads as U+FFFD. With `wtf8`, a surrogate encoded on its own is taken
// as it is.
char32_t ler_utf8(std::string_view texto, std::size_t& i, bool wtf8);

// One code point of UTF-16 at `i`, advancing past it; an unpaired surrogate is
// answered as it is.
char32_t ler_utf16(std::wstring_view unidades, std::size_t& i);

// The UTF-16 units of one code point.
void acrescentar_utf16(std::wstring& saida, char32_t c);

// The UTF-16 units of a WTF-8 text (the zero terminator is the string's own);
// each maximal ill-formed subpart of the bytes becomes U+FFFD.
std::wstring para_utf16(std::string_view texto);

// WTF-8 of UTF-16 units: pairs become four bytes, unpaired surrogates three.
std::string de_utf16(std::wstring_view unidades);

// The text a user reads: unpaired surrogates become U+FFFD.
std::string utf8_exibicao(std::wstring_view unidades);

}  // namespace motor::win32
