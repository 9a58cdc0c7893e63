// The desktop integration's shared state: the tray menu's items, the tray
// option and the flag that lets the window close while the program leaves.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace velkora {

// A tray menu item whose text can be changed later (by language).
class ItemMenu {
  public:
    virtual ~ItemMenu() = default;
    virtual void definir_texto(const std::string& texto) = 0;
};

// The tray icon as the close rule and the integration settings see it.
class IconeBandeja {
  public:
    virtual ~IconeBandeja() = default;
    virtual void mostrar(bool visivel) = 0;
    // Shown, and some tray host there to show it.
    virtual bool alcancavel() const = 0;
};

struct EstadoIntegracao {
    std::mutex mutex_itens;
    std::vector<ItemMenu*> itens_menu;  // "abrir", "pausar", "sair"; owned by the tray
    IconeBandeja* icone = nullptr;      // set once by the set-up, on the event loop
    std::atomic<bool> bandeja{false};
    std::atomic<bool> saindo{false};
};

}  // namespace velkora
