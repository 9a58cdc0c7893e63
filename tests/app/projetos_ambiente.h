// A test's own home, configuration and data folders, put back afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "app/variaveis_teste.h"
#include "pasta_temporaria.h"
#include "projetos/projeto.h"

namespace velkora::projetos::teste {

// Gives a test a disposable folder tree of its own and small helpers to fill and inspect it. SetUp
// points the home, configuration, cache and data variables at paths under raiz_, so project code
// called afterwards resolves its folders in there. The fixture's members are built before SetUp
// runs, so variaveis_ exists before the first setenv; declared after raiz_, it is also destroyed
// first. A derived fixture that overrides SetUp has to call this one.
class AmbienteProjetos : public ::testing::Test {
  protected:
    void SetUp() override {
        setenv("APPDATA", (raiz_ / "appdata").c_str(), 1);
        setenv("HOME", (raiz_ / "casa").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (raiz_ / "config").c_str(), 1);
        setenv("XDG_CACHE_HOME", (raiz_ / "cache").c_str(), 1);
        setenv("XDG_DATA_HOME", (raiz_ / "dados").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (raiz_ / "run").c_str(), 1);
    }

    std::string pasta() const { return raiz_ / "appdata/VelkoraCopy/projetos"; }
    std::string arquivo(const std::string& nome) const { return pasta() + "/" + nome; }

    static void escrever(const std::string& caminho, const std::string& conteudo) {
        std::filesystem::create_directories(std::filesystem::path(caminho).parent_path());
        // The unnamed stream closes at the end of this statement, so the next call can already
        // read the bytes. Binary mode leaves line ends as given.
        std::ofstream(caminho, std::ios::binary) << conteudo;
    }
    static std::optional<std::string> ler(const std::string& caminho) {
        std::ifstream entrada(caminho, std::ios::binary);
        // A file that cannot be opened gives nullopt, while an empty one gives an empty string.
        if (!entrada) return std::nullopt;
        std::ostringstream s;
        s << entrada.rdbuf();
        return s.str();
    }
    static unsigned modo(const std::string& caminho) {
        struct stat st {};
        // The mask drops the file type: 0100600 becomes 0600. A failed stat gives 0.
        return stat(caminho.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }
    static bool existe(const std::string& caminho) {
        std::error_code e;
        return std::filesystem::exists(caminho, e);
    }
    // The names in a folder, sorted.
    static std::vector<std::string> nomes(const std::string& pasta) {
        std::vector<std::string> n;
        std::error_code e;
        // With the error code, a missing folder gives an empty list instead of an exception.
        for (const auto& entrada : std::filesystem::directory_iterator(pasta, e))
            n.push_back(entrada.path().filename().string());
        std::sort(n.begin(), n.end());
        return n;
    }

    static Projeto projeto(std::string nome, std::string id = {}) {
        Projeto p;
        p.id = std::move(id);
        p.nome = std::move(nome);
        p.origens = {"/origem"};
        p.destino = "/destino";
        p.modo = "copiar";
        p.seJaExistir = "perguntar";
        p.verificar = true;
        return p;
    }

    PastaTemporaria raiz_;
    velkora::teste::VariaveisSalvas variaveis_{"APPDATA",        "HOME",          "XDG_CONFIG_HOME",
                                               "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR",
                                               "XDG_DESKTOP_DIR"};
};

}  // namespace velkora::projetos::teste
