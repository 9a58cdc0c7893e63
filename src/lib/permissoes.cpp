/*
 * Judges command names and addresses against generated tables and keeps no state of its own; a
 * refusal comes back as text.
 */
#include "lib/permissoes.h"

#include <algorithm>

#include "lib/permissoes_geradas.h"

namespace velkora {

std::span<const std::string_view> comandos_permitidos() {
    return gerado::PERMITIDOS;
}

std::optional<std::string> verificar_permissao(std::string_view nome, std::string_view janela,
                                               bool conteudo_local) {
    if (!nome.starts_with(PREFIXO_SERVICO)) return std::nullopt;
    // The binary search needs PERMITIDOS in byte order; a misplaced entry could be refused
    // although it is listed.
    if (janela == gerado::JANELA_PERMITIDA && conteudo_local &&
        std::binary_search(gerado::PERMITIDOS.begin(), gerado::PERMITIDOS.end(), nome)) {
        return std::nullopt;
    }
    return "Command " + std::string(nome) + " not allowed by ACL";
}

bool url_permitida(std::string_view url) {
    // Prefixes are compared byte for byte, so upper and lower case differ.
    return std::any_of(gerado::ESCOPO_ABRIDOR.begin(), gerado::ESCOPO_ABRIDOR.end(),
                       [url](std::string_view prefixo) { return url.starts_with(prefixo); });
}

}  // namespace velkora
