// Global shortcuts on an X11 display: each combination is a passive grab of its
// physical key on the root window, and the grabbed presses and releases come
// back through a filter on GDK's event stream, on the event loop.
#pragma once

#include <memory>

#include "lib/atalhos_globais.h"

namespace velkora {

class AtalhosX11 {
  public:
    // Nothing when GDK's default display is not an X11 one (a Wayland session).
    static std::unique_ptr<AtalhosX11> abrir(AtalhosGlobais::Disparo disparo);
    ~AtalhosX11();
    AtalhosX11(const AtalhosX11&) = delete;
    AtalhosX11& operator=(const AtalhosX11&) = delete;

    AtalhosGlobais& atalhos();

    struct Estado;

  private:
    explicit AtalhosX11(std::unique_ptr<Estado> estado);
    std::unique_ptr<Estado> estado_;
};

}  // namespace velkora
