#include "projetos/pendente.h"

#include <algorithm>

namespace velkora::projetos {

std::optional<std::string> ler_projeto_linha_comando(const std::vector<std::string>& argumentos) {
    const auto opcao = std::find(argumentos.begin(), argumentos.end(), "--projeto");
    if (opcao == argumentos.end() || opcao + 1 == argumentos.end()) return std::nullopt;
    return *(opcao + 1);
}

void ProjetoPendente::guardar(std::string id) {
    std::lock_guard trava(mutex_);
    id_ = std::move(id);
}

std::optional<std::string> ProjetoPendente::tomar() {
    std::optional<std::string> tomado;
    std::lock_guard trava(mutex_);
    tomado.swap(id_);
    return tomado;
}

}  // namespace velkora::projetos
