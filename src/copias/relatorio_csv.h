// A finished job's whole result as a semicolon-separated CSV file
// (`exportar_relatorio`): every failed, conflicting, skipped and replaced file,
// then a summary line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/comando.h"
#include "copias/copias.h"
#include "motor/tipos.h"

namespace velkora {

inline constexpr const char* COPIA_NAO_TERMINOU = "a cópia ainda não terminou";

// The field in double quotes, each double quote doubled. A text that a
// spreadsheet would take for a formula (starting with = + - @, a tab or a
// carriage return) gets a leading single quote inside the quotes.
std::string aspas_csv(std::string_view texto);

// The file's bytes: byte order mark, header, sections, summary; CR LF lines.
std::string montar_csv(const motor::Resultado& resultado);

// `id`, `caminho`: writes the file, created or truncated.
Resposta exportar_relatorio(const App& app, Copias& copias, const vjson::Valor& argumentos);

std::vector<Comando> comandos_relatorio_csv();

}  // namespace velkora
