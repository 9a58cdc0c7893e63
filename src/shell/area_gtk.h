// The clipboard read on the GTK event loop, for the window only: the loopback
// transport has no display to read it from.
#pragma once

#include <string_view>

#include "integracao/area_transferencia.h"

namespace velkora {

class AreaTransferenciaGtk final : public integracao::AreaTransferencia {
  public:
    void pedir(std::string_view alvo, Entrega entregar) override;
};

}  // namespace velkora
