// Environment variables unset for one test and put back as they were after it.
#pragma once

#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velkora::teste {

// Saves and unsets the named variables on construction, then restores them on destruction, with an
// optional telling an unset variable from an empty one.
class VariaveisSalvas {
  public:
    VariaveisSalvas(std::initializer_list<const char*> nomes) {
        for (const char* nome : nomes) {
            const char* valor = std::getenv(nome);
            // The value is copied before unsetenv, which may invalidate getenv's pointer. Names
            // must be distinct: a repeat would be saved as unset and undo the restore.
            salvas_.emplace_back(nome, valor ? std::optional<std::string>(valor) : std::nullopt);
            unsetenv(nome);
        }
    }
    VariaveisSalvas(const VariaveisSalvas&) = delete;
    VariaveisSalvas& operator=(const VariaveisSalvas&) = delete;
    ~VariaveisSalvas() {
        for (const auto& [nome, valor] : salvas_) {
            if (valor)
                setenv(nome.c_str(), valor->c_str(), 1);
            else
                unsetenv(nome.c_str());
        }
    }

  private:
    std::vector<std::pair<std::string, std::optional<std::string>>> salvas_;
};

}  // namespace velkora::teste
