// UTF-8 as the JSON texts need it: well-formedness (RFC 3629, no surrogates, no
// overlong forms) and a lossy decoding that shows each maximal invalid subpart as
// one U+FFFD, the usual practice of decoders.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "motor/win/texto.h"

namespace vjson {

struct CodigoUtf8 {
    char32_t codigo;      // U+FFFD when invalida
    std::size_t tamanho;  // bytes taken, at least 1
    bool invalida;
};

// The character that starts at `i` (< texto.size()).
CodigoUtf8 decodificar_utf8(std::string_view texto, std::size_t i);

bool utf8_valido(std::string_view texto);

// The text with each invalid subpart replaced by U+FFFD.
std::string utf8_substituido(std::string_view texto);

using motor::acrescentar_utf8;

}  // namespace vjson
