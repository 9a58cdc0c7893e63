// A window for tests: answers from its fields and records every request.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/janela.h"

namespace velkora {

// Showing and hiding update the visibility field, so a later query sees the effect. The other
// requests are recorded without changing any state, so tests set focus and minimised themselves.
class JanelaFalsa final : public Janela {
  public:
    // An empty optional plays a window that cannot tell its state. The default is a hidden window,
    // as before the first showing.
    std::optional<bool> esta_visivel = false;
    std::optional<bool> esta_minimizada = false;
    std::optional<bool> esta_focada = false;
    // Kept in call order, because tests compare the whole sequence.
    std::vector<std::string> pedidos;

    std::optional<bool> visivel() override { return esta_visivel; }
    std::optional<bool> minimizada() override { return esta_minimizada; }
    std::optional<bool> focada() override { return esta_focada; }
    void centralizar() override { pedidos.push_back("centralizar"); }
    void mostrar() override {
        pedidos.push_back("mostrar");
        esta_visivel = true;
    }
    void esconder() override {
        pedidos.push_back("esconder");
        esta_visivel = false;
    }
    void desminimizar() override { pedidos.push_back("desminimizar"); }
    void focar() override { pedidos.push_back("focar"); }
};

}  // namespace velkora
