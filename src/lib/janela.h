// The main window as the start-up, the tray, a second start and the page's
// commands handle it: its first show, bringing it back, hiding it, and what its
// close button does. The shell supplies the real window; over the loopback
// transport, and in tests, another implementation stands in.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "app/aplicacao.h"
#include "integracao/estado.h"

namespace velkora {

// Questions answer nothing when they fail; failed requests are ignored.
class Janela {
  public:
    virtual ~Janela() = default;

    virtual std::optional<bool> visivel() = 0;
    virtual std::optional<bool> minimizada() = 0;
    virtual std::optional<bool> focada() = 0;
    // Places the window's client area in the middle of its monitor's work area,
    // unless it is maximised or does not fit.
    virtual void centralizar() = 0;
    virtual void mostrar() = 0;
    virtual void esconder() = 0;
    virtual void desminimizar() = 0;
    virtual void focar() = 0;
};

// The shared state of the main window: the window (none over the loopback
// transport until one exists), the two flags of its first show, and whether a
// tray host shows the icon that brings the window back (none: it does not).
struct JanelaPrincipal {
    std::shared_ptr<Janela> janela;
    std::atomic<bool> iniciar_na_bandeja{false};
    std::atomic<bool> exibicao_inicial_feita{false};
    std::function<bool()> bandeja_alcancavel;
};

// Only the first call acts: centres the window and shows and focuses it, unless
// the program started in the tray and the tray's icon can bring it back. Safe
// from any thread.
void mostrar_janela_inicial(JanelaPrincipal& principal);

// Makes the window visible, restored and focused, centring it first and telling
// the page ("janela-reaberta") when it was hidden.
void reabrir_janela(Aplicacao& app, Janela& janela);
// Brings the window back and tells the page to leave the mini window
// ("expandir-mini").
void abrir_janela(Aplicacao& app, JanelaPrincipal& principal);
// The page's "show or hide the window": hides it only when it is on screen, not
// minimised and in front; otherwise brings it back.
void alternar_janela(Aplicacao& app, JanelaPrincipal& principal);

enum class Fechamento { fechar, esconder, pedir_sair };

// The close button: through while leaving; hidden when the tray option is on and
// the icon can be reached to bring the window back; kept, asking the page, while
// copies run; closed otherwise.
Fechamento decidir_fechamento(const EstadoIntegracao& estado, bool bandeja_alcancavel,
                              std::uint64_t copias_rodando);

// A choice in the tray menu, by the item's id.
void tratar_menu_bandeja(Aplicacao& app, JanelaPrincipal& principal, EstadoIntegracao& estado,
                         std::string_view id, std::uint64_t copias_rodando);

// Where to put a client area of `cliente_largura` × `cliente_altura` so that it
// is centred in the work area; nothing when it does not fit. Odd pixels go to
// the right and bottom margins.
struct Ponto {
    int x;
    int y;
    bool operator==(const Ponto&) const = default;
};
struct Area {
    int x;
    int y;
    int largura;
    int altura;
};
std::optional<Ponto> posicao_centralizada(const Area& trabalho, int cliente_largura,
                                          int cliente_altura);

}  // namespace velkora
