/*
 * Pins down which commands a page may call and which addresses it may open. The first test counts
 * the allowed names by group, the second asks verificar_permissao about a name, a window and
 * whether the page is local, and the last gives url_permitida addresses of several schemes. A
 * change to the permitted list must be matched by the counts here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "lib/permissoes.h"

namespace velkora {
namespace {

TEST(Permissoes, TabelaResolvidaPorGrupo) {
    std::map<std::string, int> por_grupo;
    for (auto nome : comandos_permitidos()) {
        ASSERT_TRUE(nome.starts_with("plugin:")) << nome;
        // Takes the text between "plugin:" (7 characters) and the bar: in "plugin:window|close"
        // the bar is at 13, so 6 characters from 7 give "window". A name listed twice would raise
        // its group's count.
        por_grupo[std::string(nome.substr(7, nome.find('|') - 7))]++;
    }
    const std::map<std::string, int> esperado = {
        {"app", 8},
        {"clipboard-manager", 2},
        {"dialog", 3},
        {"event", 4},
        {"global-shortcut", 4},
        {"image", 5},
        {"menu", 22},
        {"notification", 17},
        {"opener", 2},
        // Resolving paths, and the data folder the page shows.
        {"path", 9},
        {"resources", 1},
        {"tray", 12},
        // The catalogue's 4, and the release notes the page reads through the shell.
        {"updater", 5},
        {"webview", 5},
        // The catalogue's 46, and the drag areas the page reports ahead of a press.
        {"window", 47}};
    EXPECT_EQ(por_grupo, esperado);
    EXPECT_TRUE(std::is_sorted(comandos_permitidos().begin(), comandos_permitidos().end()));
}

TEST(Permissoes, CasosDaJanelaPrincipal) {
    struct Caso {
        const char* nome;
        const char* janela;
        bool local;
        bool permitido;
    };
    // Plugin commands need a listed name, the "main" window and a local page together; the name is
    // compared whole, so "close " with a trailing space is refused. Names without the "plugin:"
    // prefix pass, even from another window or a page that is not local.
    const Caso casos[] = {
        {"plugin:window|start_dragging", "main", true, true},
        {"plugin:window|toggle_maximize", "main", true, true},
        {"plugin:window|minimize", "main", true, true},
        {"plugin:window|close", "main", true, true},
        {"plugin:window|set_drag_regions", "main", true, true},
        {"plugin:updater|release_notes", "main", true, true},
        {"plugin:window|set_title", "main", true, false},
        {"plugin:window|set_fullscreen", "main", true, false},
        {"plugin:opener|open_path", "main", true, false},
        {"plugin:window|close", "outra", true, false},
        {"plugin:window|close", "main", false, false},
        {"plugin:window|close ", "main", true, false},
        {"iniciar_copia", "outra", false, true},
        {"qualquer_coisa", "main", true, true},
    };
    for (const auto& c : casos) {
        // The result holds the reason for a refusal, and is empty when the call is allowed.
        const auto recusa = verificar_permissao(c.nome, c.janela, c.local);
        EXPECT_EQ(!recusa.has_value(), c.permitido) << c.nome << " " << c.janela << " " << c.local;
    }
    EXPECT_EQ(verificar_permissao("plugin:window|set_title", "main", true),
              std::optional<std::string>("Command plugin:window|set_title not allowed by ACL"));
}

TEST(Permissoes, AbridorSoAbreEnderecosDoEscopo) {
    for (const char* url : {"https://exemplo.org/x", "http://a", "mailto:a@b.c", "tel:+5511"}) {
        EXPECT_TRUE(url_permitida(url)) << url;
    }
    for (const char* url :
         {"file:///etc/passwd", "javascript:alert(1)", "HTTPS://x", "ftp://x", "velkora://main/"}) {
        EXPECT_FALSE(url_permitida(url)) << url;
    }
}

}  // namespace
}  // namespace velkora
