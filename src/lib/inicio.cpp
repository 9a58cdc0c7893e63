/*
 * Filters the arguments through opcoes_linha_comando first, so the flag counts only where that
 * function reports it.
 */
#include "lib/inicio.h"

#include <algorithm>

#include "linha_comando.h"

namespace velkora {

bool iniciar_na_bandeja(const std::vector<std::string>& argumentos) {
    const auto opcoes = opcoes_linha_comando(argumentos);
    return std::find(opcoes.begin(), opcoes.end(), "--bandeja") != opcoes.end();
}

}  // namespace velkora
