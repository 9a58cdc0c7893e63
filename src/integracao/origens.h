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

// The batch of the first "--copiar" or "--mover": the arguments after it that
// are not options, in order, whatever options come between them; after "--"
// every argument is one of its paths. A later "--copiar" or "--mover" of the
// same mode goes on with the batch; one of the other mode, and the paths after
// it, are not taken. "--projeto" and the id after it (unless the id looks like
// an option) are no path. With "--uris" among the options the paths come as
// local "file:" addresses (the form the Nemo action hands over) and are taken
// as the paths they name; an argument that is no such address stays as
// written. No batch without a path.
std::optional<LoteOrigens> ler_origens_linha_comando(const std::vector<std::string>& argumentos);

// One line for each argument that could be a source but is not taken, in
// order, saying why: nothing given on the command line is dropped unsaid.
std::vector<std::string> avisos_linha_comando(const std::vector<std::string>& argumentos);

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
