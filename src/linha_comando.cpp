/*
 * Separates options from sources on a command line and turns local file addresses into paths. The
 * two functions share no state.
 */
#include "linha_comando.h"

#include <algorithm>

namespace velkora {

namespace {

int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// The span points into `argumentos`, which must outlive it and stay unchanged. Without a "--" it
// covers the whole list.
std::span<const std::string> opcoes_linha_comando(const std::vector<std::string>& argumentos) {
    const auto fim = std::find(argumentos.begin(), argumentos.end(), FIM_OPCOES);
    return {argumentos.data(), static_cast<std::size_t>(fim - argumentos.begin())};
}

std::optional<std::string> caminho_de_uri(std::string_view uri) {
    constexpr std::string_view ESQUEMA = "file://";
    if (!uri.starts_with(ESQUEMA)) return std::nullopt;
    uri.remove_prefix(ESQUEMA.size());
    const auto barra = uri.find('/');
    if (barra == std::string_view::npos) return std::nullopt;
    const auto host = uri.substr(0, barra);
    if (!host.empty() && host != "localhost") return std::nullopt;
    std::string caminho;
    for (std::size_t i = barra; i < uri.size(); ++i) {
        if (uri[i] != '%') {
            caminho.push_back(uri[i]);
            continue;
        }
        // An escape needs two more characters, so a final "%4" is refused.
        if (i + 2 >= uri.size()) return std::nullopt;
        const int alto = valor_hex(uri[i + 1]);
        const int baixo = valor_hex(uri[i + 2]);
        if (alto < 0 || baixo < 0) return std::nullopt;
        caminho.push_back(static_cast<char>(alto * 16 + baixo));
        // The loop's own step passes the third character of the escape.
        i += 2;
    }
    // A NUL cannot be part of a path.
    if (caminho.find('\0') != std::string::npos) return std::nullopt;
    return caminho;
}

}  // namespace velkora
