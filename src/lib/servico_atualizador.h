// The shell's updater service, alike over both transports: "plugin:updater|check",
// "download", "install" and "release_notes", each run on the blocking pool.
// Progress goes to the page as "plugin:updater|progress". Installing refuses
// while copies run (checked here, whatever the page saw), then leaves through
// the quit path and leaves the new program to be started once the event loop
// has ended.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "atualizador/atualizador.h"
#include "lib/contexto.h"
#include "lib/despachante.h"
#include "lib/saida.h"

namespace velkora {

inline constexpr std::string_view EVENTO_PROGRESSO_ATUALIZACAO = "plugin:updater|progress";

// The program an install asked to start after the program has ended.
class Reinicio {
  public:
    void pedir(std::string programa);
    std::optional<std::string> pedido() const;

  private:
    mutable std::mutex mutex_;
    std::optional<std::string> programa_;
};

class ServicoAtualizador {
  public:
    // The install root, or why there is none.
    struct RaizInstalacao {
        std::string caminho;
    };
    using Raiz = std::function<motor::Resposta<RaizInstalacao, std::string>()>;

    ServicoAtualizador(atualizador::Configuracao configuracao, Raiz raiz, PrazosSaida prazos = {});

    // `comando` is the part after "plugin:updater|". False, answering nothing,
    // for a name it does not know.
    bool chamar(const App& app, std::string_view comando, const vjson::Valor& argumentos,
                Responder responder);

  private:
    Resposta verificar(const vjson::Valor& argumentos);
    Resposta baixar(const App& app);
    Resposta instalar(const App& app, const Responder& responder);
    Resposta notas(const vjson::Valor& argumentos);

    atualizador::Atualizador atualizador_;
    Raiz raiz_;
    PrazosSaida prazos_;
};

// The program's own settings: from the configuration, downloads in the data folder.
atualizador::Configuracao configuracao_atualizador(const Contexto& contexto);
// The root of the running program's installation.
motor::Resposta<ServicoAtualizador::RaizInstalacao, std::string> raiz_do_programa_atual();
// The program's own service: its settings, the root of the running program.
std::shared_ptr<ServicoAtualizador> servico_atualizador(const Contexto& contexto);

// A "plugin:updater|…" call through the service registered with `app`.
bool atender_atualizador(const App& app, std::string_view nome, const vjson::Valor& argumentos,
                         Responder responder);

}  // namespace velkora
