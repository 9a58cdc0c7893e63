// The program's icon in the user's icon theme, where the launchers, the start
// with the session and the file managers' entries find it by its name.
#pragma once

#include <string>

#include "integracao/entradas.h"

namespace velkora::integracao {

// The icon of the program's own window (128×128) under the name the entries
// give: <data folder>/icons/hicolor/128x128/apps/com.quorvex.velkoracopy.png.
Entrada entrada_icone(const PastasUsuario& pastas);

// Writes it, when the user's folders can be told. Best effort: an icon that
// cannot be written costs the entries their picture, nothing else.
void instalar_icone();

}  // namespace velkora::integracao
