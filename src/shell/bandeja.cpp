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

// The indicator without its own fallback icon. That one is named once made (a realised icon is
// taken down and put up again) and hidden while passive, and a tray host that has taken it then
// makes GDK print criticals as it is shown; the tray's XEmbed icon is made here instead, only
// while it is to be seen, and shown from the start.
struct IndicadorSemReserva {
    AppIndicator pai;
};
struct IndicadorSemReservaClass {
    AppIndicatorClass pai;
};
G_DEFINE_TYPE(IndicadorSemReserva, indicador_sem_reserva, APP_INDICATOR_TYPE)
void indicador_sem_reserva_class_init(IndicadorSemReservaClass* classe) {
    classe->pai.fallback = nullptr;
    classe->pai.unfallback = nullptr;
}
void indicador_sem_reserva_init(IndicadorSemReserva*) {}

}  // namespace

struct Bandeja::Estado {
    AoEscolher ao_escolher;
    AppIndicator* indicador = nullptr;
    GtkWidget* menu = nullptr;
    std::vector<std::unique_ptr<ItemGtk>> itens;
    GdkPixbuf* imagem = nullptr;
    std::string titulo;
    GtkStatusIcon* icone_xembed = nullptr;  // while shown without an indicator host
    guint vigia = 0;
    bool host_indicador = false;
    bool visivel = false;
};

namespace {

void item_escolhido(GtkMenuItem* item, gpointer dados) {
    static_cast<Bandeja::Estado*>(dados)->ao_escolher(
        static_cast<const char*>(g_object_get_data(G_OBJECT(item), "velkora-id")));
}

// GtkStatusIcon is GTK's only XEmbed tray icon; it is deprecated without a successor.
G_GNUC_BEGIN_IGNORE_DEPRECATIONS

void abrir_menu(GtkStatusIcon* icone, guint botao, guint32 tempo, gpointer dados) {
    gtk_menu_popup(GTK_MENU(static_cast<Bandeja::Estado*>(dados)->menu), nullptr, nullptr,
                   gtk_status_icon_position_menu, icone, botao, tempo);
}

void icone_ativado(GtkStatusIcon* icone, gpointer dados) {
    abrir_menu(icone, 1, gtk_get_current_event_time(), dados);
}

// The XEmbed icon exists while the tray is to be seen and no indicator host shows it.
void sincronizar_icone(Bandeja::Estado& e) {
    const bool querido = e.visivel && !e.host_indicador;
    if (querido && e.icone_xembed == nullptr) {
        e.icone_xembed =
            e.imagem != nullptr ? gtk_status_icon_new_from_pixbuf(e.imagem) : gtk_status_icon_new();
        gtk_status_icon_set_title(e.icone_xembed, e.titulo.c_str());
        gtk_status_icon_set_tooltip_text(e.icone_xembed, e.titulo.c_str());
        g_signal_connect(e.icone_xembed, "activate", G_CALLBACK(icone_ativado), &e);
        g_signal_connect(e.icone_xembed, "popup-menu", G_CALLBACK(abrir_menu), &e);
    } else if (!querido && e.icone_xembed != nullptr) {
        g_object_unref(e.icone_xembed);
        e.icone_xembed = nullptr;
    }
}

G_GNUC_END_IGNORE_DEPRECATIONS

void host_apareceu(GDBusConnection*, const gchar*, const gchar*, gpointer dados) {
    auto& e = *static_cast<Bandeja::Estado*>(dados);
    e.host_indicador = true;
    sincronizar_icone(e);
}

void host_sumiu(GDBusConnection*, const gchar*, gpointer dados) {
    auto& e = *static_cast<Bandeja::Estado*>(dados);
    e.host_indicador = false;
    sincronizar_icone(e);
}

}  // namespace

Bandeja::Bandeja(const Contexto& contexto, AoEscolher ao_escolher)
    : estado_(std::make_unique<Estado>()) {
    auto& e = *estado_;
    e.ao_escolher = std::move(ao_escolher);
    e.menu = gtk_menu_new();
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
        g_object_set_data(G_OBJECT(item), "velkora-id", const_cast<char*>(id));
        g_signal_connect(item, "activate", G_CALLBACK(item_escolhido), &e);
        gtk_menu_shell_append(GTK_MENU_SHELL(e.menu), item);
        e.itens.push_back(std::make_unique<ItemGtk>(item));
    }
    gtk_widget_show_all(e.menu);

    const auto pasta = pasta_icone(contexto);
    e.indicador =
        APP_INDICATOR(g_object_new(indicador_sem_reserva_get_type(), "id", "principal", "category",
                                   "ApplicationStatus", "icon-name", pasta ? "velkora-copy" : "",
                                   "icon-theme-path", pasta ? pasta->c_str() : nullptr, nullptr));
    app_indicator_set_title(e.indicador, contexto.produto.c_str());
    e.titulo = contexto.produto;
    if (contexto.icone) {
        const auto& icone = *contexto.icone;
        // The context, and with it the pixels, lasts as long as the program.
        e.imagem =
            gdk_pixbuf_new_from_data(icone.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icone.largura,
                                     icone.altura, icone.largura * 4, nullptr, nullptr);
    }
    GdkDisplay* tela = gdk_display_get_default();
    // The XEmbed icon belongs to X11; elsewhere only an indicator host shows the tray.
    e.host_indicador = tela == nullptr || !GDK_IS_X11_DISPLAY(tela);
    if (!e.host_indicador) {
        e.vigia =
            g_bus_watch_name(G_BUS_TYPE_SESSION, "org.kde.StatusNotifierWatcher",
                             G_BUS_NAME_WATCHER_FLAGS_NONE, host_apareceu, host_sumiu, &e, nullptr);
    }
    app_indicator_set_menu(e.indicador, GTK_MENU(e.menu));
    app_indicator_set_status(e.indicador, APP_INDICATOR_STATUS_PASSIVE);
}

Bandeja::~Bandeja() {
    if (estado_->vigia != 0) g_bus_unwatch_name(estado_->vigia);
    if (estado_->icone_xembed != nullptr) g_object_unref(estado_->icone_xembed);
    if (estado_->imagem != nullptr) g_object_unref(estado_->imagem);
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
    sincronizar_icone(*estado_);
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
