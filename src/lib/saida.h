// Quitting while copies run (`sair_app`): the process turns to quitting for
// good, every job is cancelled and given a bounded time to stop, and the
// program is asked to exit. Jobs stopped this way keep their journals and
// queue tasks on disk for the next start.
#pragma once

#include <chrono>
#include <vector>

#include "app/comando.h"
#include "copias/copias.h"

namespace velkora {

inline constexpr std::chrono::milliseconds PRAZO_SAIDA{15000};

// The wait of quitting; tests shorten it.
struct PrazosSaida {
    std::chrono::milliseconds prazo = PRAZO_SAIDA;  // the longest wait for the jobs
};

// Cancels and wakes every job, registered or discarded while it ran, then
// waits while any runs, at most `prazos.prazo`; with nothing running it
// returns at once.
void encerrar_copias(Copias& copias, const PrazosSaida& prazos);

// `sair_app` with the given wait.
Resposta sair(const App& app, Copias& copias, const PrazosSaida& prazos);

// No arguments; replies null once the exit has been asked for.
Resposta sair_app(const App& app, Copias& copias, const vjson::Valor& argumentos);

std::vector<Comando> comandos_saida();

}  // namespace velkora
