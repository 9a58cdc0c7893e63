// Hooks of the test program only (velkora-copy-teste, built with
// VELKORA_GANCHOS_TESTE): nothing here is compiled into the user's program.
//
// VELKORA_DIALOGOS names a file of queued answers for the open and save
// dialogs, one JSON value a line (a path, a list of paths, or null); each
// dialog takes the first line and leaves the rest. An empty or missing queue
// answers null, as a cancelled dialog does. Every request is appended, as one
// JSON line, to the same name followed by ".pedidos".
//
// VELKORA_ENERGIA_REGISTRO names the file to which the power action appends
// "suspender" or "desligar", one a line, in place of carrying it out.
#pragma once

#include <string_view>

#include "app/comando.h"

namespace velkora::teste {

inline constexpr std::string_view VARIAVEL_DIALOGOS = "VELKORA_DIALOGOS";
inline constexpr std::string_view VARIAVEL_ENERGIA = "VELKORA_ENERGIA_REGISTRO";

// The queued answer for a dialog of `comando` ("open" or "save").
Resposta dialogo_da_fila(std::string_view comando, const vjson::Valor& argumentos);

}  // namespace velkora::teste
