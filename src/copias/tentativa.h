// Trying one failed file of a finished job again (`tentar_de_novo`).
#pragma once

#include "app/comando.h"
#include "copias/copias.h"

namespace velkora {

inline constexpr const char* RELATORIO_INDISPONIVEL = "relatório indisponível";

// `id`, `origem`, `destino` (display forms, as the report shows them). Copies
// the file with the job's options, replacing what is at the destination, and
// replies the job's corrected report.
Resposta tentar_de_novo(const App& app, Copias& copias, const vjson::Valor& argumentos);

}  // namespace velkora
