/*
 * Picks the integration's words by language, with Portuguese as the fallback at both steps: for an
 * unknown language text and for an enum value outside the cases.
 */
#include "integracao/textos.h"

namespace velkora::integracao {

Idioma idioma_de(const std::optional<std::string>& idioma) {
    // An empty optional equals no text, and "en-US" is not "en": both give Portuguese.
    if (idioma == "en") return Idioma::ingles;
    if (idioma == "es") return Idioma::espanhol;
    return Idioma::portugues;
}

const Textos& textos(Idioma idioma) {
    // Static, so the returned reference stays valid. The copy and move labels also name the
    // Nautilus scripts: after a label changes, `remocoes_menu` no longer finds scripts written
    // under the old one.
    static const Textos PORTUGUES{
        {"Abrir o Velkora Copy", "Pausar ou retomar tudo", "Sair"},
        "Copiar com Velkora",
        "Mover com Velkora",
    };
    static const Textos INGLES{
        {"Open Velkora Copy", "Pause or resume all", "Quit"},
        "Copy with Velkora",
        "Move with Velkora",
    };
    static const Textos ESPANHOL{
        {"Abrir Velkora Copy", "Pausar o reanudar todo", "Salir"},
        "Copiar con Velkora",
        "Mover con Velkora",
    };
    switch (idioma) {
        case Idioma::ingles:
            return INGLES;
        case Idioma::espanhol:
            return ESPANHOL;
        case Idioma::portugues:
            break;
    }
    return PORTUGUES;
}

}  // namespace velkora::integracao
