// Writing JSON: members in the order the value holds them, strings as UTF-8 with
// only the quotation mark, the backslash and the characters below U+0020 escaped,
// bytes that are not UTF-8 shown as U+FFFD, no final line break.
#pragma once

#include <string>

#include "json/leitura.h"

namespace vjson {

enum class Forma {
    bonita,    // two spaces per level, one member or element per line, [] and {} when empty
    compacta,  // no white space between tokens
};

std::string escrever(const Documento& valor, Forma forma);
std::string escrever(const Valor& valor, Forma forma);

}  // namespace vjson
