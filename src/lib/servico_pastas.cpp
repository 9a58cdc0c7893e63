/*
 * Answers the single data-folder call with the folder's path, or refuses with the reason.
 */
#include "lib/servico_pastas.h"

#include "pasta_dados.h"

namespace velkora {

std::optional<Resposta> servico_pastas(std::string_view nome) {
    if (nome != SERVICO_PASTA_DADOS) return std::nullopt;
    auto pasta = pasta_dados();
    if (pasta.caminho) return vjson::Documento(*pasta.caminho);
    // Without a base there is no path to name.
    if (pasta.pedida.empty()) return Recusa{pasta.erro};
    return Recusa{"não foi possível criar " + pasta.pedida + ": " + pasta.erro};
}

}  // namespace velkora
