/*
 * Compares the table returned by tabela_paginas with the build folder at VELKORA_PAGINA_DIST, in
 * both directions, so a file missing from either side fails. The first test walks the folder,
 * decompresses the table's entries and compares bytes and sizes. The others feed descomprimir
 * damaged entries, look pages up by request path and map extensions to MIME types. The table is
 * shared and read as const throughout.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "lib/paginas.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

std::string ler_arquivo(const fs::path& caminho) {
    std::ifstream entrada(caminho, std::ios::binary);
    std::ostringstream s;
    s << entrada.rdbuf();
    return s.str();
}

TEST(Paginas, CadaArquivoDaCompilacaoServidoComOsMesmosBytes) {
    const fs::path dist = VELKORA_PAGINA_DIST;
    std::set<std::string> no_disco;
    for (const auto& e : fs::recursive_directory_iterator(dist)) {
        if (!e.is_regular_file()) continue;
        const std::string chave = "/" + fs::relative(e.path(), dist).generic_string();
        // csp.txt is kept out of the served set because its text is expected in tabela.politica,
        // checked further down.
        if (chave != "/csp.txt") no_disco.insert(chave);
    }
    const auto& tabela = tabela_paginas();
    std::set<std::string> na_tabela;
    for (const auto& arquivo : tabela.arquivos) {
        na_tabela.insert(std::string(arquivo.caminho));
        const auto servido = descomprimir(arquivo);
        ASSERT_TRUE(servido) << arquivo.caminho;
        // The leading slash has to go before joining: with std::filesystem, dist / "/index.html"
        // would drop dist and read from the root.
        EXPECT_EQ(*servido, ler_arquivo(dist / std::string(arquivo.caminho.substr(1))))
            << arquivo.caminho;
        EXPECT_EQ(servido->size(), arquivo.tamanho);
    }
    EXPECT_EQ(na_tabela, no_disco);
    if (fs::exists(dist / "csp.txt")) {
        std::string politica = ler_arquivo(dist / "csp.txt");
        while (!politica.empty() && politica.back() == '\n')
            politica.pop_back();
        EXPECT_EQ(tabela.politica, politica);
    }
    EXPECT_NE(tabela.politica.find("default-src 'none'"), std::string_view::npos);
}

TEST(Paginas, ArquivoGuardadoMaiorQueOriginalTambemEComprimido) {
    // Random bytes do not compress: stored they grow, served they are as built.
    const auto& tabela = tabela_paginas();
    for (const auto& arquivo : tabela.arquivos) {
        EXPECT_FALSE(arquivo.comprimido.empty()) << arquivo.caminho;
    }
    // Half of the compressed bytes with the correct original size: a cut stream must give nothing,
    // not a partial page.
    const ArquivoPagina corrompido{
        "/x",
        std::span(tabela.arquivos[0].comprimido.data(), tabela.arquivos[0].comprimido.size() / 2),
        tabela.arquivos[0].tamanho};
    EXPECT_EQ(descomprimir(corrompido), std::nullopt);
    // Here the bytes are whole but the declared size is one too small, so the size itself is
    // checked too.
    const ArquivoPagina tamanho_errado{"/x", tabela.arquivos[0].comprimido,
                                       tabela.arquivos[0].tamanho - 1};
    EXPECT_EQ(descomprimir(tamanho_errado), std::nullopt);
}

TEST(Paginas, BuscaPorCaminho) {
    const auto& tabela = tabela_paginas();
    const ArquivoPagina* raiz = buscar_pagina(tabela, "/");
    ASSERT_NE(raiz, nullptr);
    EXPECT_EQ(raiz->caminho, "/index.html");
    // The query and fragment are cut before the lookup, so this gives the very same entry as "/".
    EXPECT_EQ(buscar_pagina(tabela, "/index.html?token=ab#x"), raiz);
    // The match is exact: the slash is required, case counts and ".." is not resolved.
    for (const char* ausente : {"", "/nada.js", "index.html", "/INDEX.HTML", "/../index.html"}) {
        EXPECT_EQ(buscar_pagina(tabela, ausente), nullptr) << ausente;
    }
}

TEST(Paginas, TiposMime) {
    // A dot in a folder name is not an extension, as in "/pasta.d/arquivo", and ".JS" in capitals
    // falls to the default type.
    const std::pair<const char*, const char*> casos[] = {
        {"/index.html", "text/html; charset=utf-8"},
        {"/assets/index-x.js", "text/javascript; charset=utf-8"},
        {"/assets/index-x.css", "text/css; charset=utf-8"},
        {"/velkora-copy-logo.svg", "image/svg+xml"},
        {"/assets/f.woff2", "font/woff2"},
        {"/a.png", "image/png"},
        {"/sem-extensao", "application/octet-stream"},
        {"/pasta.d/arquivo", "application/octet-stream"},
        {"/x.JS", "application/octet-stream"},
    };
    for (const auto& [caminho, tipo] : casos)
        EXPECT_EQ(tipo_mime(caminho), tipo) << caminho;
}

}  // namespace
}  // namespace velkora
