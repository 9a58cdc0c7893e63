// The application as the shell runs it: events go, on the event loop, to the
// page of whichever transport is up; an exit request ends the loop.
#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <glib.h>

#include "app/aplicacao.h"

namespace velkora {

class AplicacaoShell final : public Aplicacao {
  public:
    using Destino = std::function<void(const std::string& evento, const std::string& carga)>;

    explicit AplicacaoShell(GMainLoop* laco) : laco_(laco) {}

    void emitir(std::string_view evento, std::string carga) override;
    void pedir_saida(int codigo) override;

    // Set once, on the event loop, before the first command can arrive.
    void definir_destino(Destino destino) { destino_ = std::move(destino); }
    int codigo_saida() const { return codigo_.load(); }

  private:
    GMainLoop* laco_;
    Destino destino_;
    std::atomic<int> codigo_{0};
};

}  // namespace velkora
