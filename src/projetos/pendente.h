// The saved project that a start asks to run ("--projeto <id>"), held until the
// page takes it.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velkora {

// The argument after the first "--projeto", taken as written (it may be empty
// or start with "--"); none when "--projeto" is absent or last.
std::optional<std::string> ler_projeto_linha_comando(const std::vector<std::string>& argumentos);

class ProjetoPendente {
  public:
    explicit ProjetoPendente(std::optional<std::string> inicial) : id_(std::move(inicial)) {}

    // Keeps a second start's project while the page has not yet taken the
    // pending one, and says so. A later project replaces an earlier one: only
    // one project runs at a time.
    bool guardar_se_nao_tomado(std::string id);
    // The pending id, leaving none.
    std::optional<std::string> tomar();

  private:
    std::mutex mutex_;
    std::optional<std::string> id_;
    bool tomado_ = false;
};

}  // namespace velkora
