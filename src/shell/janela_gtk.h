// Window "main": a GTK window holding the WebKit view that shows the page from
// velkora://main/, the bridge the page calls through, the events it listens
// to, and the shell's window, dialog, clipboard, opener and notification
// services.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lib/contexto.h"
#include "lib/despachante.h"
#include "lib/janela.h"
#include "shell/aplicacao_shell.h"

namespace velkora {

class HostJanela {
  public:
    // Whether closing may hide the window: a tray icon a user can reach.
    using BandejaAlcancavel = std::function<bool()>;

    HostJanela(std::shared_ptr<AplicacaoShell> app, const Despachante& despachante,
               const Contexto& contexto, const ConfiguracaoJanela& configuracao,
               BandejaAlcancavel bandeja);
    ~HostJanela();
    HostJanela(const HostJanela&) = delete;
    HostJanela& operator=(const HostJanela&) = delete;

    std::shared_ptr<Janela> janela() const;
    // Sends the event to the page when it listens to it. On the event loop only.
    void emitir(const std::string& evento, const std::string& carga);

    struct Estado;

  private:
    std::unique_ptr<Estado> estado_;
};

}  // namespace velkora
