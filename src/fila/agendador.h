// The queue's scheduler and its file: a pass starts every waiting, unpaused
// task none of whose drives a running job uses (nor a task started earlier in
// the same pass), then the queue is saved to fila.json and the page told with
// `fila-mudou`. At start-up the saved tasks come back, paused.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/aplicacao.h"
#include "copias/copias.h"
#include "fila/fila.h"

namespace velkora {

// Registers the queue, and with it the notice through which a job's end marks
// its task and runs the scheduler.
void registrar_fila(Aplicacao& app, std::shared_ptr<Fila> fila);

// The drives of every job still running, discarded ones included: a job that
// no command reaches any more still works on its drives.
std::set<std::string> unidades_ocupadas(Copias& copias);

// One pass, then the save. Does nothing at all once the program is quitting.
void processar_fila(const App& app);

// Writes the waiting and copying tasks to fila.json and emits `fila-mudou`,
// also when there is no file to write or the write failed.
void salvar_fila(const App& app);

// fila.json in the data folder, the folder created; none without one.
std::optional<std::string> caminho_fila();

// Once, at set-up: the saved tasks return waiting and paused under new ids;
// those that had started also get a clean-up of the temporary files the ended
// process left. A file that cannot be read is renamed aside, so the first save
// does not overwrite what might still be recovered from it.
void restaurar_fila(const App& app);

}  // namespace velkora
