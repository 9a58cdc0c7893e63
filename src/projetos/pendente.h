// The project of "--projeto <id>", kept until the page takes it.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velkora::projetos {

// The argument after the first "--projeto", as written (it may be empty or look
// like an option); none when "--projeto" is absent or last among the options.
std::optional<std::string> ler_projeto_linha_comando(const std::vector<std::string>& argumentos);

class ProjetoPendente {
  public:
    explicit ProjetoPendente(std::optional<std::string> id = std::nullopt) : id_(std::move(id)) {}

    // Keeps a second start's project while the page has not yet taken the
    // pending one, and says so; once it has, the project goes as an event. A
    // later project replaces one the page has not taken yet.
    bool guardar_se_nao_tomado(std::string id);
    // The pending id, at most once.
    std::optional<std::string> tomar();

  private:
    std::mutex mutex_;
    std::optional<std::string> id_;
    bool tomado_ = false;
};

}  // namespace velkora::projetos
