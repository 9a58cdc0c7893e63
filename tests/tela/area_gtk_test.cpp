// The window's clipboard as estado_explorer reads it, with the selection owned
// by another program on a virtual display. Run on a virtual display (tests/shell/com_xvfb.sh).
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <sys/wait.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "app/aplicacao_falsa.h"
#include "integracao/comandos.h"
#include "json/escrita.h"
#include "shell/area_gtk.h"

namespace velkora::teste {
namespace {

namespace fs = std::filesystem;

std::string uri_de(const fs::path& caminho) {
    gchar* uri = g_filename_to_uri(caminho.c_str(), nullptr, nullptr);
    std::string texto(uri);
    g_free(uri);
    return texto;
}

// xclip holding the clipboard with `conteudo` in the format `alvo`, until
// destroyed. It hands the same bytes for any format asked.
class Dono {
  public:
    Dono(const fs::path& pasta, const std::string& alvo, const std::string& conteudo) {
        const fs::path arquivo = pasta / "conteudo";
        std::ofstream(arquivo, std::ios::binary) << conteudo;
        const char* argv[] = {"xclip",      "-quiet", "-selection",    "clipboard", "-t",
                              alvo.c_str(), "-i",     arquivo.c_str(), nullptr};
        GError* erro = nullptr;
        if (!g_spawn_async(
                nullptr, const_cast<gchar**>(argv), nullptr,
                static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD |
                                         G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                nullptr, nullptr, &pid_, &erro)) {
            ADD_FAILURE() << erro->message;
            g_error_free(erro);
            return;
        }
        // A real conversion, not GTK's cached list of formats, which may still be the
        // previous owner's. Bounded only so that a broken run cannot hang.
        GtkClipboard* area = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
        const GdkAtom atomo = gdk_atom_intern(alvo.c_str(), FALSE);
        for (int i = 0; i < 600; ++i) {
            GtkSelectionData* dados = gtk_clipboard_wait_for_contents(area, atomo);
            const bool pronto = dados != nullptr && gtk_selection_data_get_length(dados) >= 0;
            if (dados != nullptr) gtk_selection_data_free(dados);
            if (pronto) return;
            g_usleep(50'000);
        }
        ADD_FAILURE() << "xclip never took the clipboard";
    }
    ~Dono() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    Dono(const Dono&) = delete;
    Dono& operator=(const Dono&) = delete;

  private:
    GPid pid_ = 0;
};

// Runs the command on a thread of the pool's kind while the event loop turns,
// as the window does.
std::string estado_explorer_no_laco() {
    auto app = std::make_shared<AplicacaoFalsa>();
    app->registrar<integracao::AreaTransferencia>(std::make_shared<AreaTransferenciaGtk>());
    GMainLoop* laco = g_main_loop_new(nullptr, FALSE);
    std::string resposta;
    std::thread comando([&] {
        auto r = estado_explorer(app, vjson::Valor::object());
        resposta = r ? vjson::escrever(*r, vjson::Forma::compacta) : "recusado";
        g_idle_add(
            [](gpointer l) {
                g_main_loop_quit(static_cast<GMainLoop*>(l));
                return G_SOURCE_REMOVE;
            },
            laco);
    });
    g_main_loop_run(laco);
    comando.join();
    g_main_loop_unref(laco);
    return resposta;
}

TEST(AreaTransferenciaGtk, EstadoExplorerLeOsArquivosDeOutroPrograma) {
    char modelo[] = "/tmp/velkora-area-XXXXXX";
    ASSERT_NE(mkdtemp(modelo), nullptr);
    const fs::path pasta = modelo;
    const fs::path a = pasta / "Fotos 2024";
    const fs::path b = pasta / "relatório.txt";
    fs::create_directory(a);
    std::ofstream(b) << "x";
    const std::string esperado =
        R"({"selecao":[],"pasta":null,"area":[")" + a.string() + R"(",")" + b.string() + R"("]})";
    const std::string vazia = R"({"selecao":[],"pasta":null,"area":[]})";

    // No format means nobody owns the clipboard: every request comes back empty.
    const struct {
        std::optional<std::string> alvo;
        std::string conteudo;
        std::string resposta;
    } casos[] = {
        {"x-special/gnome-copied-files", "copy\n" + uri_de(a) + "\n" + uri_de(b), esperado},
        {"text/uri-list", uri_de(a) + "\r\n" + uri_de(b) + "\r\n", esperado},
        {"UTF8_STRING", a.string(), vazia},
        {std::nullopt, "", vazia},
    };
    for (const auto& c : casos) {
        std::optional<Dono> dono;
        if (c.alvo) dono.emplace(pasta, *c.alvo, c.conteudo);
        EXPECT_EQ(estado_explorer_no_laco(), c.resposta) << c.alvo.value_or("sem dono");
    }
    fs::remove_all(pasta);
}

}  // namespace
}  // namespace velkora::teste

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!gtk_init_check(&argc, &argv)) {
        std::cerr << "no display: run on a virtual display" << std::endl;
        return 1;
    }
    // The main thread owns the loop for the whole run, as the program's does.
    g_main_context_acquire(g_main_context_default());
    return RUN_ALL_TESTS();
}
