// Small trees for the walk and run tests: built from a list of entries, and
// read back as a map from relative path to content for whole-tree comparison.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "motor/win/win.h"

namespace motor::teste {

// "pasta/" makes a folder, anything else a file holding its own relative path
// (so that every file's content is distinct), or `conteudo` when given.
struct Entrada {
    std::string caminho;
    std::string conteudo = {};
};

inline void construir(const std::string& raiz, const std::vector<Entrada>& entradas) {
    namespace fs = std::filesystem;
    fs::create_directories(raiz);
    for (const auto& e : entradas) {
        const fs::path p = fs::path(raiz) / e.caminho;
        if (e.caminho.back() == '/') {
            fs::create_directories(p);
            continue;
        }
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << (e.conteudo.empty() ? e.caminho : e.conteudo);
    }
#ifdef _WIN32
    // A name beginning with "." is hidden on Linux; Windows keeps that mark as
    // an attribute, given here to every such file and folder.
    for (const auto& e : fs::recursive_directory_iterator(raiz)) {
        if (!e.path().filename().string().starts_with('.')) continue;
        const bool pasta = e.is_directory();
        auto aberto = Arquivo::abrir(e.path().string(), {.escrever = !pasta, .pasta = pasta});
        ASSERT_TRUE(aberto) << e.path();
        ASSERT_TRUE(aberto->definir_datas_e_atributos(0, 0, 0, ATRIBUTO_OCULTO)) << e.path();
    }
#endif
}

// Relative path (with "/") → content for files, "<pasta>" for folders, "-> alvo" for links.
inline std::map<std::string, std::string> ler_arvore(const std::string& raiz) {
    namespace fs = std::filesystem;
    std::map<std::string, std::string> arvore;
    std::error_code erro;
    if (!fs::exists(raiz, erro)) return arvore;
    for (auto it = fs::recursive_directory_iterator(raiz); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string relativo = fs::relative(it->path(), raiz).generic_string();
        if (it->is_symlink()) {
            arvore[relativo] = "-> " + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            arvore[relativo] = "<pasta>";
        } else {
            std::ifstream f(it->path(), std::ios::binary);
            arvore[relativo] = {std::istreambuf_iterator<char>(f),
                                std::istreambuf_iterator<char>()};
        }
    }
    return arvore;
}

}  // namespace motor::teste
