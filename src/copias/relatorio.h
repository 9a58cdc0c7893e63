// A job's result as the page receives it (`Relatorio`), and the folding of a
// partial result (an extra run, a conflict copy, a retry) into the job's.
#pragma once

#include <cstddef>
#include <cstdint>

#include "json/leitura.h"
#include "motor/tipos.h"

namespace velkora {

// The most entries each list of a report carries; the totals count them all.
inline constexpr std::size_t MAX_ITENS_RELATORIO = 1000;

// One conflict as the page shows it: display paths, sizes, write times in
// milliseconds since the Unix epoch.
vjson::Documento conflito_como_json(const motor::Conflito& conflito);

vjson::Documento montar_relatorio(std::uint64_t id, const motor::Resultado& resultado);

// Adds the counts and appends the replaced, skipped and failed entries of
// `parcial`. Its conflicts are dropped: a job reports the conflicts still
// pending. The total's duration, renames and cancel flag stay.
void somar_resultado(motor::Resultado& total, motor::Resultado parcial);

}  // namespace velkora
