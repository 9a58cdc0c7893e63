// The page cache as the tests of copies past it see a file.
#pragma once

#include <cstdint>
#include <string>

#include "motor/win/win.h"

namespace motor::teste {

// How many bytes of the file the page cache holds.
inline std::uint64_t bytes_em_cache(const std::string& caminho) {
    auto arquivo = Arquivo::abrir(caminho, {});
    if (!arquivo) return 0;
    const auto info = arquivo->informacao();
    return info ? arquivo->bytes_em_cache(0, info->tamanho) : 0;
}

// Writes the file to the drive and drops it from the cache. False where the
// file system keeps its files in memory (tmpfs), where no test of the cache
// can run.
inline bool tirar_do_cache(const std::string& caminho) {
    auto arquivo = Arquivo::abrir(caminho, {});
    if (!arquivo || !arquivo->sincronizar_dados()) return false;
    const auto info = arquivo->informacao();
    if (!info) return false;
    arquivo->descartar_cache(0, info->tamanho);
    return arquivo->bytes_em_cache(0, info->tamanho) == 0;
}

}  // namespace motor::teste
