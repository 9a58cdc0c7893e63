// The commands the shell answers itself: making a folder, the page's readiness
// signal, showing or hiding the window, and the sources waiting for the page.
#pragma once

#include <vector>

#include "app/comando.h"

namespace velkora {

// "acesso negado" when refused, else the system's text.
Resposta criar_pasta(const App& app, const vjson::Valor& argumentos);

std::vector<Comando> comandos_shell();

}  // namespace velkora
