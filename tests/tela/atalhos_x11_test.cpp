// The global shortcuts on a virtual X display, against another X client that
// presses keys through the XTest extension and holds grabs of its own. Run under
// xvfb-run.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "shell/atalhos_x11.h"

// Last: Xlib's macros (None, Bool…) would break the headers above.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velkora::teste {
namespace {

// The other program: its own connection to the display.
class OutroCliente {
  public:
    OutroCliente() : x_(XOpenDisplay(nullptr)) {}
    ~OutroCliente() {
        if (x_ != nullptr) XCloseDisplay(x_);
    }
    OutroCliente(const OutroCliente&) = delete;
    OutroCliente& operator=(const OutroCliente&) = delete;

    bool conectado() const { return x_ != nullptr; }
    unsigned codigo(KeySym simbolo) { return XKeysymToKeycode(x_, simbolo); }

    // The display's auto-repeat starts soon and runs fast, so a held key repeats
    // within a few turns of the loop.
    void repetir_depressa() {
        XkbSetAutoRepeatRate(x_, XkbUseCoreKbd, 20, 10);
        XSync(x_, False);
    }

    // Presses (true) and releases (false) keys in order, as a keyboard would.
    void teclas(const std::vector<std::pair<KeySym, bool>>& sequencia) {
        for (const auto& [simbolo, pressionada] : sequencia) {
            XTestFakeKeyEvent(x_, XKeysymToKeycode(x_, simbolo), pressionada ? True : False,
                              CurrentTime);
        }
        XSync(x_, False);
    }

    // Grabs the key with exactly these modifiers; false when refused.
    bool capturar(KeySym simbolo, unsigned estado) {
        // Only this connection's errors are looked at while the handler is swapped in;
        // GDK's own handler comes back right after.
        falhou_ = false;
        auto anterior = XSetErrorHandler([](Display*, XErrorEvent* erro) {
            if (erro->error_code == BadAccess) falhou_ = true;
            return 0;
        });
        XGrabKey(x_, XKeysymToKeycode(x_, simbolo), estado, DefaultRootWindow(x_), False,
                 GrabModeAsync, GrabModeAsync);
        XSync(x_, False);
        XSetErrorHandler(anterior);
        return !falhou_;
    }

  private:
    static inline bool falhou_ = false;
    Display* x_;
};

// Every press of a key on the root window as the display delivers it, repeats
// included; it sees them before the shortcuts do.
class PressoesNaRaiz {
  public:
    explicit PressoesNaRaiz(unsigned tecla) : tecla_(tecla) {
        gdk_window_add_filter(nullptr, contar, this);
    }
    ~PressoesNaRaiz() { gdk_window_remove_filter(nullptr, contar, this); }
    PressoesNaRaiz(const PressoesNaRaiz&) = delete;
    PressoesNaRaiz& operator=(const PressoesNaRaiz&) = delete;

    int vezes = 0;

  private:
    static GdkFilterReturn contar(GdkXEvent* bruto, GdkEvent*, gpointer dados) {
        auto& self = *static_cast<PressoesNaRaiz*>(dados);
        const auto* evento = static_cast<XEvent*>(bruto);
        if (evento->type == KeyPress && evento->xkey.keycode == self.tecla_) ++self.vezes;
        return GDK_FILTER_CONTINUE;
    }
    unsigned tecla_;
};

// Turns the event loop until the condition holds. The bound only keeps a broken
// run from hanging.
template <class Condicao>
void girar_ate(Condicao condicao) {
    for (int i = 0; i < 1000 && !condicao(); ++i) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        if (!condicao()) g_usleep(5'000);
    }
}

struct Montagem {
    std::vector<std::string> disparos;
    std::unique_ptr<AtalhosX11> x11 =
        AtalhosX11::abrir([this](const std::string& atalho, bool pressionado) {
            disparos.push_back(atalho + (pressionado ? " Pressed" : " Released"));
        });

    void esperar(std::size_t n) {
        girar_ate([&] { return disparos.size() >= n; });
    }
};

TEST(AtalhosX11, UmaCombinacaoSeguradaDisparaUmaVez) {
    OutroCliente teclado;
    ASSERT_TRUE(teclado.conectado());
    PressoesNaRaiz pressoes(teclado.codigo(XK_p));
    Montagem m;
    ASSERT_NE(m.x11, nullptr);
    ASSERT_EQ(m.x11->atalhos().registrar("Ctrl+Alt+P"), std::nullopt);

    // P held down until the display has repeated it; NumLock on does not change
    // the combination.
    teclado.repetir_depressa();
    teclado.teclas({{XK_Num_Lock, true},
                    {XK_Num_Lock, false},
                    {XK_Control_L, true},
                    {XK_Alt_L, true},
                    {XK_p, true}});
    girar_ate([&] { return pressoes.vezes >= 3; });
    ASSERT_GE(pressoes.vezes, 3);
    teclado.teclas({{XK_p, false},
                    {XK_Alt_L, false},
                    {XK_Control_L, false},
                    {XK_Num_Lock, true},
                    {XK_Num_Lock, false}});
    m.esperar(2);
    EXPECT_EQ(m.disparos, (std::vector<std::string>{"Ctrl+Alt+P Pressed", "Ctrl+Alt+P Released"}));

    // Another key with the same modifiers is not the combination; the next press of
    // the combination comes after it, so nothing is left unread.
    teclado.teclas({{XK_Control_L, true},
                    {XK_Alt_L, true},
                    {XK_o, true},
                    {XK_o, false},
                    {XK_p, true},
                    {XK_p, false},
                    {XK_Alt_L, false},
                    {XK_Control_L, false}});
    m.esperar(4);
    EXPECT_EQ(m.disparos, (std::vector<std::string>{"Ctrl+Alt+P Pressed", "Ctrl+Alt+P Released",
                                                    "Ctrl+Alt+P Pressed", "Ctrl+Alt+P Released"}));
}

TEST(AtalhosX11, OcupadaPorOutroProgramaERecusadaECancelarLibera) {
    Montagem m;
    ASSERT_NE(m.x11, nullptr);
    OutroCliente outro;
    ASSERT_TRUE(outro.conectado());
    ASSERT_TRUE(outro.capturar(XK_v, ControlMask | ShiftMask));

    EXPECT_EQ(m.x11->atalhos().registrar("Ctrl+Shift+V"),
              "não foi possível usar Ctrl+Shift+V (talvez outro programa já use)");
    ASSERT_EQ(m.x11->atalhos().registrar("Ctrl+Alt+P"), std::nullopt);
    EXPECT_FALSE(outro.capturar(XK_p, ControlMask | Mod1Mask));

    m.x11->atalhos().cancelar_todos();
    EXPECT_TRUE(outro.capturar(XK_p, ControlMask | Mod1Mask));
    // The other program's grab was not ours to release.
    EXPECT_EQ(m.x11->atalhos().registrar("Ctrl+Shift+V"),
              "não foi possível usar Ctrl+Shift+V (talvez outro programa já use)");
}

}  // namespace
}  // namespace velkora::teste

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        std::cerr << "no display: run under xvfb-run" << std::endl;
        return 1;
    }
    return RUN_ALL_TESTS();
}
