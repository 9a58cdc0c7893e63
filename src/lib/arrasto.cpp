/*
 * Turns the page's list of rectangles into structs and answers hit tests for a point in the view.
 * ler_regioes keeps the listed order, which arrasta_em needs to settle overlaps; borda_em works
 * from the window size alone.
 */
#include "lib/arrasto.h"

namespace velkora {

std::vector<RegiaoArrasto> ler_regioes(const vjson::Valor& regioes) {
    std::vector<RegiaoArrasto> saida;
    if (!regioes.is_array()) return saida;
    auto numero = [](const vjson::Valor& r, const char* chave) -> std::optional<double> {
        if (!r.contains(chave) || !r[chave].is_number()) return std::nullopt;
        return r[chave].get<double>();
    };
    for (const auto& r : regioes) {
        if (!r.is_object()) continue;
        const auto x = numero(r, "x");
        const auto y = numero(r, "y");
        const auto largura = numero(r, "width");
        const auto altura = numero(r, "height");
        // One missing or non-numeric measure drops the whole entry.
        if (!x || !y || !largura || !altura) continue;
        // Without a boolean "drag" the region is kept as non-dragging, so it can still mask a
        // dragging one listed earlier.
        const bool arrasta = r.contains("drag") && r["drag"].is_boolean() && r["drag"].get<bool>();
        saida.push_back({*x, *y, *largura, *altura, arrasta});
    }
    return saida;
}

bool arrasta_em(const std::vector<RegiaoArrasto>& regioes, double x, double y) {
    // Searched from the back so that later regions win. Left and top edges belong to a region,
    // right and bottom ones do not, so adjoining regions do not share points.
    for (auto it = regioes.rbegin(); it != regioes.rend(); ++it) {
        if (x >= it->x && x < it->x + it->largura && y >= it->y && y < it->y + it->altura) {
            return it->arrasta;
        }
    }
    return false;
}

// With largura 800 and margem 5, x below 5 is west and x from 795 is east. If the window is
// narrower than both margins together, west wins.
std::optional<Borda> borda_em(double largura, double altura, double x, double y, double margem) {
    const bool esquerda = x < margem;
    const bool direita = x >= largura - margem;
    const bool cima = y < margem;
    const bool baixo = y >= altura - margem;
    if (cima && esquerda) return Borda::noroeste;
    if (cima && direita) return Borda::nordeste;
    if (baixo && esquerda) return Borda::sudoeste;
    if (baixo && direita) return Borda::sudeste;
    if (cima) return Borda::norte;
    if (baixo) return Borda::sul;
    if (esquerda) return Borda::oeste;
    if (direita) return Borda::leste;
    return std::nullopt;
}

}  // namespace velkora
