// Release versions as MAJOR.MINOR.PATCH with an optional "-pre.release" part,
// compared as semantic versions (a pre-release comes before its release).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkora::atualizador {

struct Versao {
    std::uint64_t maior = 0, menor = 0, correcao = 0;
    std::vector<std::string> pre;

    friend int comparar(const Versao& a, const Versao& b);
};

std::optional<Versao> ler_versao(std::string_view texto);

// True only when both read and `nova` comes after `atual`.
bool mais_nova(std::string_view nova, std::string_view atual);

}  // namespace velkora::atualizador
