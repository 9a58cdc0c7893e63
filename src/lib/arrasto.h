// Moving and resizing the frameless window from the view's own button press:
// where the page says a press drags the window, and which edge a press near
// the border resizes.
#pragma once

#include <optional>
#include <vector>

#include "json/leitura.h"

namespace velkora {

struct RegiaoArrasto {
    double x, y, largura, altura;
    bool arrasta;
};

// The page's report, [{x, y, width, height, drag}] in view pixels; a malformed
// entry counts as no region.
std::vector<RegiaoArrasto> ler_regioes(const vjson::Valor& regioes);

// The last listed region that holds the point decides; outside all, no drag.
bool arrasta_em(const std::vector<RegiaoArrasto>& regioes, double x, double y);

enum class Borda { noroeste, norte, nordeste, oeste, leste, sudoeste, sul, sudeste };

// The edge within `margem` pixels of the point, corners first.
std::optional<Borda> borda_em(double largura, double altura, double x, double y, double margem);

}  // namespace velkora
