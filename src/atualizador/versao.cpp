/*
 * Parses version texts into three numbers and a list of pre-release identifiers, then orders them.
 * ler_versao cuts from the right, first the build part and then the pre-release, so that only the
 * dotted numbers remain. comparar goes from the most significant part down and stops at the first
 * difference.
 */
#include "atualizador/versao.h"

#include <algorithm>
#include <charconv>

namespace velkora::atualizador {

namespace {

bool numero(std::string_view t, std::uint64_t& v) {
    // "0" passes and "01" does not. from_chars reports values beyond 64 bits, and the end test
    // refuses trailing characters, as in "1x".
    if (t.empty() || (t.size() > 1 && t[0] == '0')) return false;
    const auto [fim, erro] = std::from_chars(t.data(), t.data() + t.size(), v);
    return erro == std::errc() && fim == t.data() + t.size();
}

bool so_digitos(std::string_view t) {
    return std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
}

int comparar_parte(const std::string& a, const std::string& b) {
    const bool na = so_digitos(a), nb = so_digitos(b);
    if (na && nb) {
        // Numeric identifiers are compared as text, so their length has no limit: the shorter is
        // the smaller, which puts "9" before "10", and equal lengths compare digit by digit.
        if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
        return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
    }
    if (na != nb) return na ? -1 : 1;
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

// Identifiers of the pre-release and build parts: letters, digits and hyphens.
bool identificador(std::string_view t) {
    return !t.empty() && std::all_of(t.begin(), t.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
               c == '-';
    });
}

bool identificadores(std::string_view t) {
    for (;;) {
        const auto ponto = t.find('.');
        // Doubled or trailing dots leave an empty piece, which identificador refuses.
        if (!identificador(t.substr(0, ponto))) return false;
        if (ponto == std::string_view::npos) return true;
        t.remove_prefix(ponto + 1);
    }
}

}  // namespace

std::optional<Versao> ler_versao(std::string_view texto) {
    // Build metadata ("+…") takes no part in the order.
    if (const auto mais = texto.find('+'); mais != std::string_view::npos) {
        if (!identificadores(texto.substr(mais + 1))) return std::nullopt;
        texto = texto.substr(0, mais);
    }
    std::string_view pre;
    // The build part has to be gone by now because it may contain hyphens: `1.0.0+a-b` has no
    // pre-release. Splitting at the first hyphen lets the pre-release contain more of them.
    if (const auto traco = texto.find('-'); traco != std::string_view::npos) {
        pre = texto.substr(traco + 1);
        texto = texto.substr(0, traco);
        if (!identificadores(pre)) return std::nullopt;
    }
    Versao v;
    std::uint64_t* partes[] = {&v.maior, &v.menor, &v.correcao};
    for (int i = 0; i < 3; ++i) {
        const auto ponto = texto.find('.');
        if ((i < 2) == (ponto == std::string_view::npos)) return std::nullopt;
        if (!numero(texto.substr(0, ponto), *partes[i])) return std::nullopt;
        texto = i < 2 ? texto.substr(ponto + 1) : std::string_view();
    }
    while (!pre.empty()) {
        const auto ponto = pre.find('.');
        const std::string_view parte = pre.substr(0, ponto);
        if (parte.empty()) return std::nullopt;
        v.pre.emplace_back(parte);
        if (ponto == std::string_view::npos) break;
        pre.remove_prefix(ponto + 1);
        if (pre.empty()) return std::nullopt;
    }
    return v;
}

int comparar(const Versao& a, const Versao& b) {
    for (auto [x, y] : {std::pair{a.maior, b.maior}, std::pair{a.menor, b.menor},
                        std::pair{a.correcao, b.correcao}}) {
        if (x != y) return x < y ? -1 : 1;
    }
    // An empty list means a final release, which ranks above its pre-releases: 1.0.0 comes after
    // 1.0.0-rc.1.
    if (a.pre.empty() || b.pre.empty()) {
        if (a.pre.empty() == b.pre.empty()) return 0;
        return a.pre.empty() ? 1 : -1;
    }
    for (std::size_t i = 0; i < std::min(a.pre.size(), b.pre.size()); ++i) {
        if (const int c = comparar_parte(a.pre[i], b.pre[i]); c != 0) return c;
    }
    // With all shared identifiers equal, the shorter list comes first: `alpha` before `alpha.1`.
    if (a.pre.size() == b.pre.size()) return 0;
    return a.pre.size() < b.pre.size() ? -1 : 1;
}

bool mais_nova(std::string_view nova, std::string_view atual) {
    const auto n = ler_versao(nova);
    const auto a = ler_versao(atual);
    return n && a && comparar(*n, *a) > 0;
}

}  // namespace velkora::atualizador
