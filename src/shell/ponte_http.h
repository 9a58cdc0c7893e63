// The loopback transport: the page's files, its commands over HTTP POST and its
// events as Server-Sent Events, on 127.0.0.1 only, for a browser driven by the
// end-to-end tests or a user without a display.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "lib/contexto.h"
#include "lib/despachante.h"
#include "motor/win/win.h"
#include "shell/aplicacao_shell.h"

namespace velkora {

class PonteHttp {
  public:
    // Listens on `porta` (0: a free one). Fails with the server's message.
    static motor::Resposta<std::unique_ptr<PonteHttp>, std::string> abrir(
        std::shared_ptr<AplicacaoShell> app, const Despachante& despachante,
        const Contexto& contexto, std::uint16_t porta);
    ~PonteHttp();

    std::uint16_t porta() const;
    const std::string& token() const;
    // Sends the event to every open event stream. On the event loop only.
    void emitir(const std::string& evento, const std::string& carga);

    struct Estado;

  private:
    explicit PonteHttp(std::unique_ptr<Estado> estado);
    std::unique_ptr<Estado> estado_;
};

}  // namespace velkora
