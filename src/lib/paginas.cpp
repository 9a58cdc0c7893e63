/*
 * Takes a request path to served bytes in separate steps: look the file up in the table, unpack
 * its Brotli data, and name its media type. The functions share no state and cache nothing, so
 * each call to descomprimir unpacks the file again into a new string, while a lookup returns a
 * pointer into the table itself.
 */
#include "lib/paginas.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace velkora {

const ArquivoPagina* buscar_pagina(const TabelaPaginas& tabela, std::string_view caminho) {
    // Without "?" or "#" the search gives npos and substr keeps the whole path; "/?token=x" is cut
    // to "/".
    caminho = caminho.substr(0, caminho.find_first_of("?#"));
    if (caminho == "/") caminho = "/index.html";
    auto it =
        std::lower_bound(tabela.arquivos.begin(), tabela.arquivos.end(), caminho,
                         [](const ArquivoPagina& a, std::string_view c) { return a.caminho < c; });
    // lower_bound stops at the first path not less than the wanted one, so a missing file lands on
    // a neighbour or the end.
    if (it == tabela.arquivos.end() || it->caminho != caminho) return nullptr;
    return &*it;
}

std::optional<std::string> descomprimir(const ArquivoPagina& arquivo) {
    // One byte more than expected, so that a longer stream shows as an error.
    std::string saida(arquivo.tamanho + 1, '\0');
    std::size_t tamanho = saida.size();
    const auto resultado =
        BrotliDecoderDecompress(arquivo.comprimido.size(), arquivo.comprimido.data(), &tamanho,
                                reinterpret_cast<std::uint8_t*>(saida.data()));
    // tamanho went in as the capacity and comes back as the bytes written. For a recorded size of
    // 10 the buffer holds 11: a stream of 9 or 11 bytes fails the comparison, a longer one fails
    // in the decoder.
    if (resultado != BROTLI_DECODER_RESULT_SUCCESS || tamanho != arquivo.tamanho) {
        return std::nullopt;
    }
    saida.resize(tamanho);
    return saida;
}

std::string_view tipo_mime(std::string_view caminho) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> TIPOS = {{
        {".css", "text/css; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".ico", "image/x-icon"},
        {".jpg", "image/jpeg"},
        {".js", "text/javascript; charset=utf-8"},
        {".json", "application/json"},
        {".map", "application/json"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".txt", "text/plain; charset=utf-8"},
        {".webp", "image/webp"},
        {".woff", "font/woff"},
        {".woff2", "font/woff2"},
    }};
    const auto barra = caminho.rfind('/');
    const auto ponto = caminho.rfind('.');
    // A dot before the last slash belongs to a folder, so "/v1.2/leia" has no extension.
    if (ponto == std::string_view::npos || (barra != std::string_view::npos && ponto < barra)) {
        return "application/octet-stream";
    }
    const auto extensao = caminho.substr(ponto);
    for (const auto& [ext, tipo] : TIPOS) {
        if (ext == extensao) return tipo;
    }
    return "application/octet-stream";
}

}  // namespace velkora
