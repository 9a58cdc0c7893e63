// Another program's files dragged onto the window: a small X client whose one window, titled
// "fonte-arrasto", drags the files named on its command line as text/uri-list.
//   fonte_arrasto FILE...
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> uris;

void dados_pedidos(GtkWidget*, GdkDragContext*, GtkSelectionData* dados, guint, guint, gpointer) {
    std::vector<gchar*> lista;
    for (auto& uri : uris)
        lista.push_back(uri.data());
    lista.push_back(nullptr);
    gtk_selection_data_set_uris(dados, lista.data());
}

}  // namespace

int main(int argc, char** argv) {
    gtk_init(&argc, &argv);
    for (int i = 1; i < argc; ++i) {
        gchar* uri = g_filename_to_uri(argv[i], nullptr, nullptr);
        if (uri == nullptr) return 2;
        uris.emplace_back(uri);
        g_free(uri);
    }
    GtkWidget* janela = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(janela), "fonte-arrasto");
    gtk_window_set_default_size(GTK_WINDOW(janela), 160, 120);
    gtk_window_move(GTK_WINDOW(janela), 40, 40);
    GtkWidget* area = gtk_event_box_new();
    gtk_container_add(GTK_CONTAINER(janela), area);
    static GtkTargetEntry alvos[] = {{const_cast<gchar*>("text/uri-list"), 0, 0}};
    gtk_drag_source_set(area, GDK_BUTTON1_MASK, alvos, 1, GDK_ACTION_COPY);
    g_signal_connect(area, "drag-data-get", G_CALLBACK(dados_pedidos), nullptr);
    g_signal_connect(janela, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(janela);
    gtk_main();
    return 0;
}
