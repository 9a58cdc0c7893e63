/*
 * Shows a file through the file manager's D-Bus interface and opens the containing folder when
 * that cannot be done. Without a URI or a session bus the responder is called before the function
 * returns; otherwise item_mostrado calls it when the reply arrives. Separately, text is escaped
 * for readers of markup.
 */
#include "shell/desktop.h"

#include <gio/gio.h>

#include <memory>

namespace velkora {

namespace {

// Consumes the error: the message is copied before it is freed, so callers must not use it
// afterwards. Null gives a fixed text.
std::string texto_erro(GError* erro) {
    std::string texto = erro != nullptr ? erro->message : "erro desconhecido";
    if (erro != nullptr) g_error_free(erro);
    return texto;
}

// Opens the folder that holds `caminho`, where no file manager can select it.
Resposta abrir_pasta_de(const std::string& caminho) {
    gchar* pasta = g_path_get_dirname(caminho.c_str());
    gchar* uri = g_filename_to_uri(pasta, nullptr, nullptr);
    g_free(pasta);
    GError* erro = nullptr;
    const bool ok = uri != nullptr && g_app_info_launch_default_for_uri(uri, nullptr, &erro);
    g_free(uri);
    if (!ok) return Recusa{texto_erro(erro)};
    return nulo();
}

struct ItemAMostrar {
    Responder responder;
    std::string caminho;
};

void item_mostrado(GObject* conexao, GAsyncResult* resultado, gpointer p) {
    // Takes back the allocation made for the call, so it is freed on both paths.
    std::unique_ptr<ItemAMostrar> item(static_cast<ItemAMostrar*>(p));
    GError* erro = nullptr;
    GVariant* resposta =
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(conexao), resultado, &erro);
    if (resposta != nullptr) {
        g_variant_unref(resposta);
        item->responder(nulo());
        return;
    }
    g_error_free(erro);
    item->responder(abrir_pasta_de(item->caminho));
}

}  // namespace

void mostrar_item_na_pasta(const std::string& caminho, Responder responder) {
    gchar* uri = g_filename_to_uri(caminho.c_str(), nullptr, nullptr);
    GDBusConnection* sessao =
        uri != nullptr ? g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr) : nullptr;
    if (sessao == nullptr) {
        g_free(uri);
        responder(abrir_pasta_de(caminho));
        return;
    }
    const gchar* uris[] = {uri, nullptr};
    // The variant copies the strings and the pending call keeps its own reference to the
    // connection, so both are released right after this.
    g_dbus_connection_call(sessao, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                           "org.freedesktop.FileManager1", "ShowItems",
                           g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, -1,
                           nullptr, item_mostrado, new ItemAMostrar{std::move(responder), caminho});
    g_object_unref(sessao);
    g_free(uri);
}

std::string escapar_marcacao(std::string_view texto) {
    // The length is passed because a string_view need not end in a NUL.
    gchar* escapado = g_markup_escape_text(texto.data(), static_cast<gssize>(texto.size()));
    std::string resultado(escapado);
    g_free(escapado);
    return resultado;
}

}  // namespace velkora
