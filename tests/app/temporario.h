// A private temporary folder for one test, removed with everything in it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

// Creates a uniquely named folder under /tmp on construction and deletes the whole tree on
// destruction; copying is disabled because each folder has one owner.
class PastaTemporaria {
  public:
    PastaTemporaria() {
        std::string modelo = "/tmp/velkora-teste-XXXXXX";
        // mkdtemp overwrites the six X's in place, so caminho_ is taken only afterwards.
        if (mkdtemp(modelo.data()) == nullptr) throw std::runtime_error("mkdtemp");
        caminho_ = modelo;
    }
    PastaTemporaria(const PastaTemporaria&) = delete;
    PastaTemporaria& operator=(const PastaTemporaria&) = delete;
    ~PastaTemporaria() {
        std::error_code ignorado;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(caminho_, ignorado);
    }

    const std::string& caminho() const { return caminho_; }
    std::string operator/(const std::string& nome) const { return caminho_ + "/" + nome; }

  private:
    std::string caminho_;
};
