#include "lib/inicio.h"

#include <algorithm>

namespace velkora {

bool iniciar_na_bandeja(const std::vector<std::string>& argumentos) {
    return std::find(argumentos.begin(), argumentos.end(), "--bandeja") != argumentos.end();
}

}  // namespace velkora
