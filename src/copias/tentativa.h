// Trying one failed file of a finished job again (`tentar_de_novo`).
#pragma once

#include "app/comando.h"
#include "copias/copias.h"

namespace velkora {

inline constexpr const char* RELATORIO_INDISPONIVEL = "relatório indisponível";
// A destination changed less than this before the job began counts as
// changed since: the system's file times lag its clock by up to a tick.
inline constexpr std::int64_t FOLGA_TENTATIVA_MS = 100;

// `id`, `origem`, `destino` (display forms, as the report shows them). Copies
// the file with the job's options, replacing what was at the destination
// before the job began, and replies the job's corrected report. A file put
// there since (another item of the job, whose source a move may have
// deleted) is never replaced: the retried file takes a free name beside it.
Resposta tentar_de_novo(const App& app, Copias& copias, const vjson::Valor& argumentos);

}  // namespace velkora
