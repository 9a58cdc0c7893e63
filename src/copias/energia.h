// Suspending or shutting the machine down after a completed copy
// (`acao_energia`). The program that does it is reached through a launcher
// registered as a shared state: the program registers the system's, tests a
// recording one. The system's is built into the program only, never into the
// tests, since a test reaching it would turn the machine off.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/comando.h"

namespace velkora {

enum class AcaoEnergia { suspender, desligar };

inline constexpr const char* ACAO_DESCONHECIDA = "ação desconhecida";

class LancadorEnergia {
  public:
    virtual ~LancadorEnergia() = default;
    // Starts what carries the action out, without waiting for it; the error
    // text when it cannot be started.
    virtual std::optional<std::string> lancar(AcaoEnergia acao) = 0;
};

// systemctl suspend / poweroff. Defined in the program's build only.
std::shared_ptr<LancadorEnergia> lancador_energia_sistema();

// Starts a fixed program and argument list and reaps it once it ends, without
// waiting for it; the error text when it cannot be started.
std::optional<std::string> iniciar_sem_esperar(const std::vector<std::string>& argumentos);

// `acao`: "suspender" or "desligar", compared exactly.
Resposta acao_energia(const App& app, LancadorEnergia& lancador, const vjson::Valor& argumentos);

std::vector<Comando> comandos_energia();

}  // namespace velkora
