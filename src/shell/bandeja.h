// The tray icon "principal" and its menu ("abrir", "pausar", "sair"), created
// hidden; the page's tray setting shows it later.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "integracao/estado.h"

#include "lib/contexto.h"

namespace velkora {

class Bandeja final : public IconeBandeja {
  public:
    using AoEscolher = std::function<void(const std::string& id)>;

    Bandeja(const Contexto& contexto, AoEscolher ao_escolher);
    ~Bandeja() override;
    Bandeja(const Bandeja&) = delete;
    Bandeja& operator=(const Bandeja&) = delete;

    // The items "abrir", "pausar", "sair", in that order.
    std::vector<ItemMenu*> itens() const;
    void mostrar(bool visivel) override;
    bool alcancavel() const override;

    struct Estado;

  private:
    std::unique_ptr<Estado> estado_;
};

}  // namespace velkora
