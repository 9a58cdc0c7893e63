// The page's files as the program carries them: each Brotli-compressed in a
// table generated at build time from the page's build, served decompressed,
// with the page's Content-Security-Policy.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velkora {

struct ArquivoPagina {
    std::string_view caminho;  // from the page's root, starting with "/"
    std::span<const unsigned char> comprimido;
    std::size_t tamanho;  // served bytes
};

struct TabelaPaginas {
    std::span<const ArquivoPagina> arquivos;  // in byte order of their paths
    std::string_view politica;                // the Content-Security-Policy header
};

// The table built into the program.
const TabelaPaginas& tabela_paginas();

// The file that answers a request path: "/" is "/index.html"; a query or a
// fragment is ignored. Null when there is none.
const ArquivoPagina* buscar_pagina(const TabelaPaginas& tabela, std::string_view caminho);

// The served bytes; nothing when the stored bytes do not decompress to exactly
// the recorded size.
std::optional<std::string> descomprimir(const ArquivoPagina& arquivo);

// The Content-Type for a path, by its extension.
std::string_view tipo_mime(std::string_view caminho);

}  // namespace velkora
