// The application as the shell runs it: events go, on the event loop, to the
// page of whichever transport is up; an exit request ends the loop once the
// page's calls under way have had their answers, so that the answer of the
// call that asked to quit reaches the page.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <string>

#include <glib.h>

#include "app/aplicacao.h"

namespace velkora {

// The longest an exit waits for calls under way: one that never answers (an
// open dialog) must not keep the program running.
inline constexpr std::chrono::milliseconds PRAZO_RESPOSTAS{2000};

class AplicacaoShell final : public Aplicacao {
  public:
    using Destino = std::function<void(const std::string& evento, const std::string& carga)>;

    explicit AplicacaoShell(GMainLoop* laco) : laco_(laco) {}

    void emitir(std::string_view evento, std::string carga) override;
    void pedir_saida(int codigo) override;

    // Set once, on the event loop, before the first command can arrive.
    void definir_destino(Destino destino) { destino_ = std::move(destino); }
    int codigo_saida() const { return codigo_.load(); }

    // A call of the page taken by a transport, until its answer has gone out
    // to the page. Both on the event loop.
    void chamada_aberta();
    void chamada_fechada();

  private:
    void encerrar_se_respondido();

    GMainLoop* laco_;
    Destino destino_;
    std::atomic<int> codigo_{0};
    int abertas_ = 0;            // on the event loop only
    bool saida_pedida_ = false;  // on the event loop only
};

}  // namespace velkora
