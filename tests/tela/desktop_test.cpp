// What the window asks of the desktop: the file manager's interface on the
// session bus, played here by the test on a private bus (run under
// dbus-run-session), and the texts handed to the notification service.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "shell/desktop.h"

namespace velkora::teste {
namespace {

// GDBus checks incoming calls against this description before chamado runs, so the argument types
// here, an array of strings and a string, must agree with the format chamado unpacks.
constexpr const char* INTERFACE = R"(
<node>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems">
      <arg type="as" name="URIs" direction="in"/>
      <arg type="s" name="StartupId" direction="in"/>
    </method>
  </interface>
</node>)";

// A file manager that records what it was asked to show.
class GerenteFalso {
  public:
    // The object is registered before the name is requested, so a caller that finds the name also
    // finds something to answer it. The name is granted through the event loop, which is why the
    // constructor turns it until adquirido has set dono_.
    GerenteFalso() {
        conexao_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        dados_ = g_dbus_node_info_new_for_xml(INTERFACE, nullptr);
        static const GDBusInterfaceVTable tabela = {chamado, nullptr, nullptr, {}};
        registro_ = g_dbus_connection_register_object(conexao_, "/org/freedesktop/FileManager1",
                                                      dados_->interfaces[0], &tabela, this, nullptr,
                                                      nullptr);
        nome_ = g_bus_own_name_on_connection(conexao_, "org.freedesktop.FileManager1",
                                             G_BUS_NAME_OWNER_FLAGS_NONE, adquirido, nullptr, this,
                                             nullptr);
        while (!dono_)
            g_main_context_iteration(nullptr, TRUE);
    }
    // Undone in reverse: the name goes first, so no new caller is led to an object about to
    // vanish, and the connection last because the other steps use it.
    ~GerenteFalso() {
        g_bus_unown_name(nome_);
        g_dbus_connection_unregister_object(conexao_, registro_);
        g_dbus_node_info_unref(dados_);
        g_object_unref(conexao_);
    }

    std::vector<std::string> uris;

  private:
    static void adquirido(GDBusConnection*, const gchar*, gpointer eu) {
        static_cast<GerenteFalso*>(eu)->dono_ = true;
    }
    static void chamado(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                        GVariant* parametros, GDBusMethodInvocation* invocacao, gpointer eu) {
        GVariantIter* lista = nullptr;
        const gchar* inicio = nullptr;
        // The array comes out as a newly allocated iterator, freed below. The &s strings only
        // point into parametros, so each URI is copied into uris before the call ends.
        g_variant_get(parametros, "(as&s)", &lista, &inicio);
        const gchar* uri = nullptr;
        while (g_variant_iter_loop(lista, "&s", &uri))
            static_cast<GerenteFalso*>(eu)->uris.emplace_back(uri);
        g_variant_iter_free(lista);
        // ShowItems has no output arguments, so the reply is empty. Returning it also gives up
        // invocacao, which must not be used afterwards.
        g_dbus_method_invocation_return_value(invocacao, nullptr);
    }

    GDBusConnection* conexao_ = nullptr;
    GDBusNodeInfo* dados_ = nullptr;
    guint registro_ = 0;
    guint nome_ = 0;
    bool dono_ = false;
};

TEST(Desktop, OGerenteDeArquivosMostraOItemSelecionado) {
    GerenteFalso gerente;
    std::optional<std::string> resposta;
    mostrar_item_na_pasta("/tmp/pasta com espaço/a&b.txt",
                          [&](Resposta r) { resposta = r ? r->dump() : r.erro().texto; });
    // The fake file manager lives on this same thread, so one loop must serve both the incoming
    // call and the reply to it; blocking without turning the loop would leave both undone.
    while (!resposta)
        g_main_context_iteration(nullptr, TRUE);
    EXPECT_EQ(*resposta, "null");
    // The path arrives as a URI: each space becomes %20 and ç becomes its two UTF-8 bytes, %C3%A7,
    // while the ampersand is allowed in a path and stays.
    EXPECT_EQ(gerente.uris,
              std::vector<std::string>{"file:///tmp/pasta%20com%20espa%C3%A7o/a&b.txt"});
}

TEST(Desktop, TextosDeNotificacaoChegamComoTexto) {
    // Accents pass unchanged and the five characters special to markup are replaced. An ampersand
    // introduced by a replacement must not be escaped again, which the bold tag case would reveal.
    const std::pair<std::string, std::string> casos[] = {
        {"Cópia concluída", "Cópia concluída"},
        {"Tom & Jerry", "Tom &amp; Jerry"},
        {"<b>não negrito</b>", "&lt;b&gt;não negrito&lt;/b&gt;"},
        {"a \"b\" 'c'", "a &quot;b&quot; &apos;c&apos;"},
    };
    for (const auto& [texto, esperado] : casos)
        EXPECT_EQ(escapar_marcacao(texto), esperado);
}

}  // namespace
}  // namespace velkora::teste
