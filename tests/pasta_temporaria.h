// A private temporary folder for one test, removed with everything in it. Its
// paths are the platform's own: "/tmp/velkora-teste-…/nome" on Linux,
// "C:\…\Temp\velkora-teste-…\nome" on Windows, as the layer shows them.
#pragma once

#ifdef _WIN32
#include <windows.h>
#endif

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class PastaTemporaria {
  public:
    PastaTemporaria() {
#ifdef _WIN32
        const auto base = std::filesystem::temp_directory_path();
        for (unsigned n = ::GetTickCount() ^ ::GetCurrentProcessId();; ++n) {
            const auto pasta = base / ("velkora-teste-" + std::to_string(n));
            if (std::filesystem::create_directory(pasta)) {
                caminho_ = pasta.string();
                break;
            }
        }
#else
        std::string modelo = "/tmp/velkora-teste-XXXXXX";
        if (mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp");
        caminho_ = modelo;
#endif
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;
    ~PastaTemporaria() {
        namespace fs = std::filesystem;
        std::error_code erro;
        fs::remove_all(caminho_, erro);
        if (!erro) return;
        // Windows refuses to delete a read-only file: each is made writable first.
        std::error_code ignorado;
        for (auto it = fs::recursive_directory_iterator(caminho_, ignorado);
             it != fs::recursive_directory_iterator(); it.increment(ignorado)) {
            if (!it->is_symlink(ignorado))
                fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add,
                                ignorado);
        }
        fs::remove_all(caminho_, ignorado);
    }

    const std::string& caminho() const {
        return caminho_;
    }
    // `nome` below the folder. On Windows its bytes stay as given, UTF-8 as the
    // layer takes them: a std::filesystem::path made of a narrow string does not
    // read it as UTF-8 there (each byte becomes a character) and gives back
    // another, longer name.
    std::string operator/(const std::string& nome) const {
#ifdef _WIN32
        std::string caminho = caminho_ + "\\" + nome;
        std::replace(caminho.begin(), caminho.end(), '/', '\\');
        return caminho;
#else
        return (std::filesystem::path(caminho_) / nome).make_preferred().string();
#endif
    }

  private:
    std::string caminho_;
};
