// What the window asks of the desktop beyond GTK's own: showing an item in the
// file manager, and texts as the notification service reads them.
#pragma once

#include <string>
#include <string_view>

#include "lib/despachante.h"

namespace velkora {

// The desktop's file manager shows `caminho` selected in its folder
// (org.freedesktop.FileManager1.ShowItems on the session bus); where none
// answers, the folder that holds it opens. `responder` gets null or the error.
void mostrar_item_na_pasta(const std::string& caminho, Responder responder);

// The notification service reads markup in titles and bodies: this text shows
// as it is.
std::string escapar_marcacao(std::string_view texto);

}  // namespace velkora
