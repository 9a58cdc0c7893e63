/*
 * Builds a tray indicator with a fixed three-entry menu and passes the id of an activated entry to
 * one callback. The constructor makes the menu, then the icon file, then the indicator that refers
 * to both, and leaves it passive. Later, mostrar switches it on or off and records the choice,
 * which alcancavel checks before asking the desktop whether anything can display the icon. Signal
 * handlers and the item pointers handed out refer to the heap-allocated Estado, so they hold only
 * while the Bandeja lives.
 */
#include "shell/bandeja.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <array>
#include <vector>

#include "integracao/estado.h"
#include "motor/win/sistema.h"

namespace velkora {

namespace {

class ItemGtk final : public ItemMenu {
  public:
    // Borrows the widget: the menu that contains it keeps the reference, so a wrapper must not
    // outlive the menu.
    explicit ItemGtk(GtkWidget* item) : item_(item) {}
    void definir_texto(const std::string& texto) override {
        gtk_menu_item_set_label(GTK_MENU_ITEM(item_), texto.c_str());
    }

  private:
    GtkWidget* item_;
};

// The icon's image, written where the indicator can read it by name.
std::optional<std::string> pasta_icone(const Contexto& contexto) {
    // Each failure below gives nothing, which the constructor turns into an empty icon name rather
    // than an error.
    if (!contexto.icone) return std::nullopt;
    const auto cache = motor::pasta_usuario(motor::PastaUsuario::cache);
    if (!cache) return std::nullopt;
    const std::string pasta = *cache + "/VelkoraCopy/icones";
    if (g_mkdir_with_parents(pasta.c_str(), 0700) != 0) return std::nullopt;
    const auto& icone = *contexto.icone;
    // The pixbuf borrows the pixels without copying them. Rows are packed at four bytes per pixel,
    // so an icon 32 pixels wide has a stride of 128.
    GdkPixbuf* imagem =
        gdk_pixbuf_new_from_data(icone.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icone.largura,
                                 icone.altura, icone.largura * 4, nullptr, nullptr);
    const bool ok =
        gdk_pixbuf_save(imagem, (pasta + "/velkora-copy.png").c_str(), "png", nullptr, nullptr);
    g_object_unref(imagem);
    if (!ok) return std::nullopt;
    // The folder is returned, not the file: the indicator searches it for the name without its
    // extension.
    return pasta;
}

}  // namespace

struct Bandeja::Estado {
    AoEscolher ao_escolher;
    AppIndicator* indicador = nullptr;
    GtkWidget* menu = nullptr;
    std::vector<std::unique_ptr<ItemGtk>> itens;
    bool visivel = false;
};

namespace {

void item_escolhido(GtkMenuItem* item, gpointer dados) {
    static_cast<Bandeja::Estado*>(dados)->ao_escolher(
        static_cast<const char*>(g_object_get_data(G_OBJECT(item), "velkora-id")));
}

}  // namespace

Bandeja::Bandeja(const Contexto& contexto, AoEscolher ao_escolher)
    : estado_(std::make_unique<Estado>()) {
    auto& e = *estado_;
    e.ao_escolher = std::move(ao_escolher);
    e.menu = gtk_menu_new();
    // A new menu carries a floating reference; sinking it makes this object the owner that the
    // destructor's unref relies on.
    g_object_ref_sink(e.menu);
    static constexpr std::array<std::pair<const char*, const char*>, 3> ITENS = {{
        {"abrir", "Abrir o Velkora Copy"},
        {"pausar", "Pausar ou retomar tudo"},
        {"sair", "Sair"},
    }};
    for (const auto& [id, texto] : ITENS) {
        if (std::string_view(id) == "sair") {
            gtk_menu_shell_append(GTK_MENU_SHELL(e.menu), gtk_separator_menu_item_new());
        }
        GtkWidget* item = gtk_menu_item_new_with_label(texto);
        // Stored as a bare pointer with no destroy function, which works because the ids are
        // literals.
        g_object_set_data(G_OBJECT(item), "velkora-id", const_cast<char*>(id));
        g_signal_connect(item, "activate", G_CALLBACK(item_escolhido), &e);
        gtk_menu_shell_append(GTK_MENU_SHELL(e.menu), item);
        e.itens.push_back(std::make_unique<ItemGtk>(item));
    }
    gtk_widget_show_all(e.menu);

    const auto pasta = pasta_icone(contexto);
    e.indicador = app_indicator_new_with_path("principal", pasta ? "velkora-copy" : "",
                                              APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                              pasta ? pasta->c_str() : nullptr);
    app_indicator_set_title(e.indicador, contexto.produto.c_str());
    app_indicator_set_menu(e.indicador, GTK_MENU(e.menu));
    app_indicator_set_status(e.indicador, APP_INDICATOR_STATUS_PASSIVE);
}

Bandeja::~Bandeja() {
    g_object_unref(estado_->indicador);
    g_object_unref(estado_->menu);
}

std::vector<ItemMenu*> Bandeja::itens() const {
    std::vector<ItemMenu*> lista;
    for (const auto& item : estado_->itens)
        lista.push_back(item.get());
    return lista;
}

void Bandeja::mostrar(bool visivel) {
    estado_->visivel = visivel;
    app_indicator_set_status(estado_->indicador,
                             visivel ? APP_INDICATOR_STATUS_ACTIVE : APP_INDICATOR_STATUS_PASSIVE);
}

bool Bandeja::alcancavel() const {
    if (!estado_->visivel) return false;
    // A StatusNotifier host on the session bus, or an XEmbed tray for the fallback icon.
    GDBusConnection* barramento = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    bool host = false;
    if (barramento != nullptr) {
        // This blocks the caller, so it waits 500 ms at most; an error or a timeout gives null and
        // counts as no host.
        GVariant* dono = g_dbus_connection_call_sync(
            barramento, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", "org.kde.StatusNotifierWatcher"),
            G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 500, nullptr, nullptr);
        if (dono != nullptr) {
            gboolean tem = FALSE;
            g_variant_get(dono, "(b)", &tem);
            host = tem != FALSE;
            g_variant_unref(dono);
        }
        g_object_unref(barramento);
    }
    GdkDisplay* tela = gdk_display_get_default();
    if (!host && tela != nullptr && GDK_IS_X11_DISPLAY(tela)) {
        Display* x = GDK_DISPLAY_XDISPLAY(tela);
        // An XEmbed tray owns a selection named after its screen: for screen 0 that is
        // _NET_SYSTEM_TRAY_S0, and no owner means no tray.
        const std::string nome = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(x));
        host = XGetSelectionOwner(x, XInternAtom(x, nome.c_str(), False)) != None;
    }
    return host;
}

}  // namespace velkora
