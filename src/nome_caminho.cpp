#include "nome_caminho.h"

namespace velkora {

std::optional<std::string> ultimo_nome(std::string_view caminho) {
    std::optional<std::string_view> ultimo;
    while (!caminho.empty()) {
        const auto barra = caminho.find('/');
        const auto parte = caminho.substr(0, barra);
        if (!parte.empty() && parte != ".") ultimo = parte;
        if (barra == std::string_view::npos) break;
        caminho.remove_prefix(barra + 1);
    }
    if (!ultimo || *ultimo == "..") return std::nullopt;
    return std::string(*ultimo);
}

}  // namespace velkora
