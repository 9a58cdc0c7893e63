// A temporary folder for one test, removed with everything in it at the end,
// and the fault-injection rules cleared before and after.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "motor/win/injecao.h"

namespace motor::teste {

// Descriptors the process holds open, so a test can tell that a run closed
// every one it opened before it returned.
inline std::ptrdiff_t descritores_abertos() {
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
}

class PastaTemporaria : public ::testing::Test {
  protected:
    void SetUp() override {
        injecao::limpar();
        std::string modelo = "/tmp/velkora-teste-XXXXXX";
        ASSERT_NE(::mkdtemp(modelo.data()), nullptr);
        raiz_ = modelo;
    }
    void TearDown() override {
        injecao::limpar();
        std::error_code ignorado;
        std::filesystem::remove_all(raiz_, ignorado);
    }

    std::string caminho(const std::string& relativo) const { return raiz_ + "/" + relativo; }

    std::string criar(const std::string& relativo, const std::string& conteudo = "") const {
        const std::string c = caminho(relativo);
        std::ofstream(c, std::ios::binary) << conteudo;
        return c;
    }

    static std::string conteudo(const std::string& c) {
        std::ifstream f(c, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }

    static bool existe(const std::string& c) {
        std::error_code e;
        return std::filesystem::symlink_status(c, e).type() !=
               std::filesystem::file_type::not_found;
    }

    std::string raiz_;
};

}  // namespace motor::teste
