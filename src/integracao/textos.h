// The words of the desktop integration in the interface's three languages: the
// tray menu's items and the file managers' two entries.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace velkora::integracao {

enum class Idioma { portugues, ingles, espanhol };

inline constexpr std::array IDIOMAS = {Idioma::portugues, Idioma::ingles, Idioma::espanhol};

// Exactly "en" or "es"; any other text, or none, is Portuguese.
Idioma idioma_de(const std::optional<std::string>& idioma);

struct Textos {
    // The tray menu's items "abrir", "pausar" and "sair", in that order.
    std::array<std::string_view, 3> bandeja;
    std::string_view copiar;
    std::string_view mover;
};

const Textos& textos(Idioma idioma);

}  // namespace velkora::integracao
