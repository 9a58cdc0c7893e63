// Sources handed over from outside the page: the command line of this start,
// or of a second start, as one batch to copy or move.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velkora {

struct LoteOrigens {
    std::string modo;                   // "copiar" or "mover"
    std::vector<std::string> caminhos;  // at least one, in command-line order, as written

    bool operator==(const LoteOrigens&) const = default;
};

// The batch of the first "--copiar" or "--mover" among the options: its paths
// run to the next argument of two or more characters that starts with "--",
// except that after "--" every argument is one of its paths. With "--uris"
// among the options its paths come as local "file:" addresses (the form the
// Nemo action hands over) and are taken as the paths they name; an argument
// that is no such address stays as written. An option with no path after it
// gives no batch, and no later option is tried.
std::optional<LoteOrigens> ler_origens_linha_comando(const std::vector<std::string>& argumentos);

// Appends the compact JSON form {"modo":…,"caminhos":[…]}.
void escrever_lote_origens(std::string& saida, const LoteOrigens& lote);

// The batches waiting for the page: this start's own, and those of second
// starts that arrived before the page took the pending ones.
class OrigensPendentes {
  public:
    explicit OrigensPendentes(std::optional<LoteOrigens> inicial);

    // Keeps a second start's batch while the page has not yet taken the pending
    // ones, and says so; once it has, the batch goes to the page as an event.
    bool guardar_se_nao_tomadas(LoteOrigens lote);
    // Everything pending, leaving nothing; the first caller gets it all.
    std::vector<LoteOrigens> tomar();

  private:
    mutable std::mutex mutex_;
    std::vector<LoteOrigens> lotes_;
    bool tomadas_ = false;
};

}  // namespace velkora
