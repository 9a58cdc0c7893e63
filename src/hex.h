// Hexadecimal digits, as the names, addresses and tokens the program reads
// and makes carry them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velkora {

// The digit's value, either case; -1 for anything else.
constexpr int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Two lower-case digits a byte, most significant first.
inline std::string em_hex(const std::uint8_t* dados, std::size_t n) {
    static constexpr char DIGITOS[] = "0123456789abcdef";
    std::string texto;
    texto.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        texto.push_back(DIGITOS[dados[i] >> 4]);
        texto.push_back(DIGITOS[dados[i] & 0xF]);
    }
    return texto;
}

}  // namespace velkora
