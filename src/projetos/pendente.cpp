/*
 * Finds the project id on the command line and queues ids until the page takes them. A mutex
 * guards the queue and the flag together, since guardar_se_nao_tomado decides on both.
 */
#include "projetos/pendente.h"

#include <algorithm>

#include "linha_comando.h"

namespace velkora::projetos {

std::optional<std::string> ler_projeto_linha_comando(const std::vector<std::string>& argumentos) {
    const auto opcoes = opcoes_linha_comando(argumentos);
    const auto opcao = std::find(opcoes.begin(), opcoes.end(), "--projeto");
    // The second test keeps the dereference below inside the list.
    if (opcao == opcoes.end() || opcao + 1 == opcoes.end()) return std::nullopt;
    return *(opcao + 1);
}

ProjetoPendente::ProjetoPendente(std::optional<std::string> id) {
    if (id) ids_.push_back(std::move(*id));
}

bool ProjetoPendente::guardar_se_nao_tomado(std::string id) {
    std::lock_guard trava(mutex_);
    // Behind one still waiting, an event would overtake it.
    if (tomado_ && ids_.empty()) return false;
    ids_.push_back(std::move(id));
    return true;
}

std::optional<std::string> ProjetoPendente::tomar() {
    std::lock_guard trava(mutex_);
    // Set even when nothing waits: from then on, an id arriving at an empty queue is refused.
    tomado_ = true;
    if (ids_.empty()) return std::nullopt;
    std::string id = std::move(ids_.front());
    ids_.pop_front();
    return id;
}

}  // namespace velkora::projetos
