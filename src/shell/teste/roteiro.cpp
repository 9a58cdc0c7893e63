/*
 * Adds the script named by the environment to the view's page and copies the page's title to the
 * window; without the variable it does neither.
 */
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "shell/teste/ganchos.h"

namespace velkora::teste {

namespace {

void titulo_mudou(WebKitWebView* vista, GParamSpec*, gpointer janela) {
    const gchar* titulo = webkit_web_view_get_title(vista);
    // A missing or empty title leaves the window's last one in place.
    if (titulo != nullptr && *titulo != '\0') gtk_window_set_title(GTK_WINDOW(janela), titulo);
}

}  // namespace

void instalar_roteiro(WebKitUserContentManager* conteudo, WebKitWebView* vista, GtkWindow* janela) {
    const char* arquivo = std::getenv(std::string(VARIAVEL_ROTEIRO).c_str());
    if (arquivo == nullptr) return;
    std::ostringstream texto;
    texto << std::ifstream(arquivo).rdbuf();
    WebKitUserScript* roteiro =
        webkit_user_script_new(texto.str().c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_END, nullptr, nullptr);
    webkit_user_content_manager_add_script(conteudo, roteiro);
    // The content manager holds its own reference to the script, so this one can go.
    webkit_user_script_unref(roteiro);
    g_signal_connect(vista, "notify::title", G_CALLBACK(titulo_mudou), janela);
}

}  // namespace velkora::teste
