// Paths between the engine and the wide Windows calls. The engine holds a path as
// WTF-8: UTF-8 in which an unpaired surrogate of the system's UTF-16 is kept as its
// own three-byte sequence, so that any name the system gives comes back unchanged.
#pragma once

#include <string>
#include <string_view>

namespace motor::win32 {

// The UTF-16 units of a WTF-8 text (the zero terminator is the string's own);
// each maximal ill-formed subpart of the bytes becomes U+FFFD.
std::wstring para_utf16(std::string_view texto);

// WTF-8 of UTF-16 units: pairs become four bytes, unpaired surrogates three.
std::string de_utf16(std::wstring_view unidades);

// The text a user reads: unpaired surrogates become U+FFFD.
std::string utf8_exibicao(std::wstring_view unidades);

}  // namespace motor::win32
