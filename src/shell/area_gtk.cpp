#include "shell/area_gtk.h"

#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <utility>

namespace velkora {

namespace {

// Lives from the request until GTK hands the selection back, which it always
// does, with a negative length when nobody offers that format.
struct Pedido {
    std::string alvo;
    integracao::AreaTransferencia::Entrega entregar;
};

void receber(GtkClipboard*, GtkSelectionData* dados, gpointer ponteiro) {
    const std::unique_ptr<Pedido> pedido(static_cast<Pedido*>(ponteiro));
    const gint tamanho = gtk_selection_data_get_length(dados);
    if (tamanho < 0) {
        pedido->entregar(std::nullopt);
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(gtk_selection_data_get_data(dados));
    pedido->entregar(std::string(bytes, static_cast<std::size_t>(tamanho)));
}

gboolean pedir_no_laco(gpointer ponteiro) {
    auto* pedido = static_cast<Pedido*>(ponteiro);
    gtk_clipboard_request_contents(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD),
                                   gdk_atom_intern(pedido->alvo.c_str(), FALSE), receber, pedido);
    return G_SOURCE_REMOVE;
}

}  // namespace

void AreaTransferenciaGtk::pedir(std::string_view alvo, Entrega entregar) {
    g_main_context_invoke(nullptr, pedir_no_laco,
                          new Pedido{std::string(alvo), std::move(entregar)});
}

}  // namespace velkora
