// The project of "--projeto <id>", kept until the page takes it.
#pragma once

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace velkora::projetos {

// The argument after the first "--projeto", as written (it may be empty or look
// like an option); none when "--projeto" is absent or last among the options.
std::optional<std::string> ler_projeto_linha_comando(const std::vector<std::string>& argumentos);

// The projects waiting for the page, in the order the starts asked for them:
// this start's own, and those of second starts that came before the page had
// taken every pending one.
class ProjetoPendente {
  public:
    explicit ProjetoPendente(std::optional<std::string> id = std::nullopt);

    // Keeps a second start's project while the page has not taken the pending
    // ones, or some are still waiting, and says so; otherwise the project goes
    // as an event.
    bool guardar_se_nao_tomado(std::string id);
    // The first pending id, each once.
    std::optional<std::string> tomar();

  private:
    std::mutex mutex_;
    std::deque<std::string> ids_;
    bool tomado_ = false;
};

}  // namespace velkora::projetos
