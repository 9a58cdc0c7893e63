// Journals that outlived their copies: the page lists them at start-up and
// resumes or discards each. `comandos_tarefas` gives the commands as the
// dispatcher's table holds them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/comando.h"
#include "copias/copias.h"
#include "copias/diario.h"
#include "motor/win/win.h"

namespace velkora {

inline constexpr const char* ID_INVALIDO = "id inválido";
inline constexpr const char* TAREFAS_INDISPONIVEIS = "pasta de tarefas indisponível";
inline constexpr const char* TAREFA_RODANDO = "essa cópia ainda está rodando";

// The journal named `id`. Only ASCII letters and digits are taken, before the
// folder is touched, so no separator or dot reaches the file name.
motor::Resposta<std::string, Recusa> caminho_diario(std::string_view id);

// An object with the four keys, each required, or an array of the four values.
vjson::Falha ler(vjson::Fonte& fonte, Diario& diario);
// The whole text as one journal, or the reader's error with its place.
motor::Resposta<Diario, Recusa> ler_diario(std::string_view texto);

// The journals of the folder that no running copy of this process owns, oldest
// first; anything that does not read as a journal is skipped and left alone.
Resposta tarefas_interrompidas(const App& app, const vjson::Valor& argumentos);
// `id`: a new copy from the journal's request, resuming from its first start;
// replies the new job's id. Both refuse the journal of a copy running here.
Resposta retomar_tarefa(const App& app, Copias& copias, const vjson::Valor& argumentos);
// `id`: the journal goes (after a clean-up of its copy's leftovers when it
// reads as one).
Resposta descartar_tarefa(const App& app, const vjson::Valor& argumentos);

std::vector<Comando> comandos_tarefas();

}  // namespace velkora
