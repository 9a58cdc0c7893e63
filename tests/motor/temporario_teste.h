// A temporary folder for one test, removed with everything in it at the end,
// and the fault-injection rules cleared before and after.
#pragma once

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "motor/win/caminhos.h"
#include "motor/win/injecao.h"
#include "pasta_temporaria.h"

namespace motor::teste {

// Descriptors (handles on Windows) the process holds open, so a test can tell
// that a run closed every one it opened before it returned.
inline std::ptrdiff_t descritores_abertos() {
#ifdef _WIN32
    DWORD n = 0;
    ::GetProcessHandleCount(::GetCurrentProcess(), &n);
    return static_cast<std::ptrdiff_t>(n);
#else
    return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                         std::filesystem::directory_iterator());
#endif
}

class PastaTemporaria : public ::testing::Test {
  protected:
    void SetUp() override {
        injecao::limpar();
        pasta_.emplace();
        raiz_ = pasta_->caminho();
    }
    void TearDown() override {
        injecao::limpar();
        pasta_.reset();
    }

    // A path below the folder, written with "/" and given in the system's own form.
    std::string caminho(const std::string& relativo) const {
        return nativo(raiz_ + "/" + relativo);
    }

    // The path with each "/" turned into the system's separator ("\" on Windows).
    static std::string nativo(const std::string& c) {
        return std::filesystem::path(c).make_preferred().string();
    }

    std::string criar(const std::string& relativo, const std::string& conteudo = "") const {
        const std::string c = caminho(relativo);
        std::ofstream(c, std::ios::binary) << conteudo;
        return c;
    }

    // A path as the system layer names a volume's root in its mount table and
    // probe roots: the long form on Windows (\\?\C:\...), the path itself on Linux.
    static std::string longo(const std::string& c) {
        auto l = caminho_longo(c);
        EXPECT_TRUE(l) << c;
        return l ? *l : c;
    }

    static std::string conteudo(const std::string& c) {
        std::ifstream f(c, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    }

    // Whether symbolic links can be made here: Wine does not make them.
    bool links_simbolicos() const {
        std::error_code erro;
        const std::filesystem::path link = std::filesystem::path(raiz_) / ".link-de-teste";
        std::filesystem::create_symlink(raiz_, link, erro);
        if (erro) return false;
        std::filesystem::remove(link, erro);
        return true;
    }

    // Whether the tests run under Wine, which does some of what Windows does
    // for a handle through the host's own calls, and so not at all.
    static bool sob_wine() {
#ifdef _WIN32
        const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
        return ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr;
#else
        return false;
#endif
    }

    static bool existe(const std::string& c) {
        std::error_code e;
        return std::filesystem::symlink_status(c, e).type() !=
               std::filesystem::file_type::not_found;
    }

    std::optional<::PastaTemporaria> pasta_;
    std::string raiz_;
};

}  // namespace motor::teste
