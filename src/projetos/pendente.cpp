#include "projetos/pendente.h"

#include <algorithm>
#include <utility>

namespace velkora {

std::optional<std::string> ler_projeto_linha_comando(const std::vector<std::string>& argumentos) {
    auto it = std::find(argumentos.begin(), argumentos.end(), "--projeto");
    if (it == argumentos.end() || std::next(it) == argumentos.end()) return std::nullopt;
    return *std::next(it);
}

bool ProjetoPendente::guardar_se_nao_tomado(std::string id) {
    std::lock_guard trava(mutex_);
    if (tomado_) return false;
    id_ = std::move(id);
    return true;
}

std::optional<std::string> ProjetoPendente::tomar() {
    std::lock_guard trava(mutex_);
    tomado_ = true;
    return std::exchange(id_, std::nullopt);
}

}  // namespace velkora
