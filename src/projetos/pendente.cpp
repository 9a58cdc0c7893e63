/*
 * Reads the "--projeto" value from the command line and lets a pending id be handed over between
 * threads at most once, with mutex_ guarding both the id and the taken flag.
 */
#include "projetos/pendente.h"

#include <algorithm>

#include "linha_comando.h"

namespace velkora::projetos {

std::optional<std::string> ler_projeto_linha_comando(const std::vector<std::string>& argumentos) {
    const auto opcoes = opcoes_linha_comando(argumentos);
    const auto opcao = std::find(opcoes.begin(), opcoes.end(), "--projeto");
    if (opcao == opcoes.end() || opcao + 1 == opcoes.end()) return std::nullopt;
    return *(opcao + 1);
}

bool ProjetoPendente::guardar_se_nao_tomado(std::string id) {
    std::lock_guard trava(mutex_);
    if (tomado_) return false;
    id_ = std::move(id);
    return true;
}

std::optional<std::string> ProjetoPendente::tomar() {
    std::optional<std::string> tomado;
    std::lock_guard trava(mutex_);
    // Set even when no id was waiting, so later ids are refused from then on.
    tomado_ = true;
    tomado.swap(id_);
    return tomado;
}

}  // namespace velkora::projetos
