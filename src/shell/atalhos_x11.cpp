#include "shell/atalhos_x11.h"

#include <gdk/gdk.h>
#include <gdk/gdkx.h>

// After GDK's headers: Xlib's macros (None, Bool, Status…) would break them.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <string>

namespace velkora {

namespace {

class TecladoX11 final : public Teclado {
  public:
    TecladoX11(GdkDisplay* tela, Display* x, Window raiz) : tela_(tela), x_(x), raiz_(raiz) {}

    Mascaras mascaras() override {
        // Alt, Super and NumLock sit on whichever ModN the keymap gives them.
        return {ControlMask,
                XkbKeysymToModifiers(x_, XK_Alt_L),
                ShiftMask,
                XkbKeysymToModifiers(x_, XK_Super_L),
                XkbKeysymToModifiers(x_, XK_Num_Lock),
                LockMask};
    }

    std::optional<unsigned> codigo(std::string_view keysym) override {
        const KeySym simbolo = XStringToKeysym(std::string(keysym).c_str());
        if (simbolo == NoSymbol) return std::nullopt;
        const KeyCode tecla = XKeysymToKeycode(x_, simbolo);
        if (tecla == 0) return std::nullopt;
        return tecla;
    }

    // The grab's failure arrives as an asynchronous BadAccess; the trap syncs
    // with the server and hands it over instead of GDK's fatal handler.
    bool capturar(const Captura& c) override {
        gdk_x11_display_error_trap_push(tela_);
        XGrabKey(x_, static_cast<int>(c.tecla), c.estado, raiz_, False, GrabModeAsync,
                 GrabModeAsync);
        return gdk_x11_display_error_trap_pop(tela_) == 0;
    }

    // Synced too, so that the key is free for others once this returns.
    void soltar(const Captura& c) override {
        gdk_x11_display_error_trap_push(tela_);
        XUngrabKey(x_, static_cast<int>(c.tecla), c.estado, raiz_);
        XSync(x_, False);
        gdk_x11_display_error_trap_pop_ignored(tela_);
    }

  private:
    GdkDisplay* tela_;
    Display* x_;
    Window raiz_;
};

}  // namespace

struct AtalhosX11::Estado {
    Window raiz;
    TecladoX11 teclado;
    AtalhosGlobais atalhos;

    Estado(GdkDisplay* tela, Display* x, Window r, AtalhosGlobais::Disparo disparo)
        : raiz(r), teclado(tela, x, r), atalhos(teclado, std::move(disparo)) {}
};

namespace {

GdkFilterReturn filtrar(GdkXEvent* bruto, GdkEvent*, gpointer dados) {
    auto& estado = *static_cast<AtalhosX11::Estado*>(dados);
    const auto* evento = static_cast<XEvent*>(bruto);
    if ((evento->type != KeyPress && evento->type != KeyRelease) ||
        evento->xkey.window != estado.raiz) {
        return GDK_FILTER_CONTINUE;
    }
    estado.atalhos.tecla(evento->xkey.keycode, evento->xkey.state, evento->type == KeyPress);
    return GDK_FILTER_REMOVE;
}

}  // namespace

std::unique_ptr<AtalhosX11> AtalhosX11::abrir(AtalhosGlobais::Disparo disparo) {
    GdkDisplay* tela = gdk_display_get_default();
    if (tela == nullptr || !GDK_IS_X11_DISPLAY(tela)) return nullptr;
    Display* x = gdk_x11_display_get_xdisplay(tela);
    // A held key then repeats as presses alone, with no release between them.
    Bool detectavel = False;
    XkbSetDetectableAutoRepeat(x, True, &detectavel);
    auto estado = std::make_unique<Estado>(tela, x, DefaultRootWindow(x), std::move(disparo));
    gdk_window_add_filter(nullptr, filtrar, estado.get());
    return std::unique_ptr<AtalhosX11>(new AtalhosX11(std::move(estado)));
}

AtalhosX11::AtalhosX11(std::unique_ptr<Estado> estado) : estado_(std::move(estado)) {}

AtalhosX11::~AtalhosX11() {
    gdk_window_remove_filter(nullptr, filtrar, estado_.get());
}

AtalhosGlobais& AtalhosX11::atalhos() {
    return estado_->atalhos;
}

}  // namespace velkora
