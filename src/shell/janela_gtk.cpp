/*
 * Hosts the page in a WebKit view inside a GTK window and answers what the page asks of the shell.
 * HostJanela::Estado is the common state: signal handlers and services hold bare references to it,
 * so it must outlive the window. A page call enters at mensagem_recebida and goes through
 * atender_uma_vez, which is given ServicosJanela to serve calls by the group in their name; the
 * reply is sent back on the event loop. In the other direction, entregar_evento runs a script in
 * the page for events it listens to. JanelaGtk lets other threads reach the window by moving their
 * requests to that loop.
 */
#include "shell/janela_gtk.h"

#include <gtk/gtk.h>
#include <libnotify/notify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <webkit2/webkit2.h>

#include <map>
#include <set>
#include <vector>

#include "copias/copias.h"
#include "json/escrita.h"
#include "lib/arrasto.h"
#include "lib/atalhos_globais.h"
#include "lib/chamada_unica.h"
#include "lib/paginas.h"
#include "lib/permissoes.h"
#include "lib/ponte.h"
#include "lib/servico_atualizador.h"
#include "lib/servico_pastas.h"
#include "motor/win/sistema.h"
#include "pasta_dados.h"
#include "shell/atalhos_x11.h"
#include "shell/desktop.h"
#include "shell/laco.h"

#ifdef VELKORA_GANCHOS_TESTE
#include "shell/teste/ganchos.h"
#endif

namespace velkora {

namespace {

constexpr const char* ESQUEMA = "velkora";
// The final slash matters to the prefix tests: without it a host that merely begins with "main"
// would pass as our page.
constexpr const char* ORIGEM = "velkora://main/";
// Must equal the detail after "::" in the signal name that criar_vista connects, or the page's
// messages reach no handler.
constexpr const char* MANIPULADOR = "velkora";
// Within this many pixels of the edge a press resizes the frameless window.
constexpr int BORDA_REDIMENSIONAR = 6;

// Gives a JSON string literal with its quotes and escapes, ready to stand as an argument in a
// script: a"b becomes "a\"b".
std::string json_texto(std::string_view texto) {
    return vjson::escrever(vjson::Documento(std::string(texto)), vjson::Forma::compacta);
}

// Any transparency is dropped, so rgba(0,0,0,0.5) gives opaque black. Text that GDK cannot parse
// gives nothing, and the callers then leave the colour as it was.
std::optional<GdkRGBA> ler_cor(std::string_view texto) {
    GdkRGBA cor;
    if (!gdk_rgba_parse(&cor, std::string(texto).c_str())) return std::nullopt;
    cor.alpha = 1.0;
    return cor;
}

// Takes the bytes as red, green, blue from the top: 0x336699 gives 51/255, 102/255 and 153/255,
// that is 0.2, 0.4 and 0.6, always opaque.
GdkRGBA cor_rgb(std::uint32_t rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0};
}

// Takes over the error: its message is copied before it is freed, so the caller must not use
// `erro` again. Null gives a generic text.
std::string texto_erro(GError* erro) {
    std::string texto = erro != nullptr ? erro->message : "erro desconhecido";
    if (erro != nullptr) g_error_free(erro);
    return texto;
}

// A page argument of the right key but the wrong type: the call's rejection,
// raised from deep inside a service and answered where the call came in.
struct ArgumentoErrado {
    std::string chave;
    std::string mensagem;
};

// The optional argument `chave` read as a T; absent or null gives `padrao`.
template <class T>
T opcional(const vjson::Valor& a, std::string_view chave, T padrao) {
    // Arguments that are not an object count as having no members, so a call with null arguments
    // gets the defaults instead of an error.
    const auto it = a.is_object() ? a.find(chave) : a.end();
    if (it == a.end() || it->is_null()) return padrao;
    T valor{};
    if (auto erro = vjson::ler_argumento(*it, [&valor](vjson::Fonte& fonte) {
            using vjson::ler;
            return ler(fonte, valor);
        })) {
        throw ArgumentoErrado{std::string(chave), *erro};
    }
    return valor;
}

// The optional argument `chave` that must be an object (or an array); absent or
// null gives an empty one.
const vjson::Valor& composto(const vjson::Valor& a, std::string_view chave, bool lista) {
    // Static because the function returns a reference. Otherwise the reference points into `a`, so
    // the result must not be kept longer than the arguments themselves.
    static const vjson::Valor OBJETO_VAZIO = vjson::Valor::object();
    static const vjson::Valor LISTA_VAZIA = vjson::Valor::array();
    const auto& vazio = lista ? LISTA_VAZIA : OBJETO_VAZIO;
    const auto it = a.is_object() ? a.find(chave) : a.end();
    if (it == a.end() || it->is_null()) return vazio;
    // The reader's own type check, each member or element dropped.
    const auto erro = vjson::ler_argumento(*it, [lista](vjson::Fonte& fonte) {
        if (lista) return fonte.ler_lista([](vjson::Fonte& e) { return e.ignorar(); });
        return fonte.ler_mapa([](std::string, vjson::Fonte& m) { return m.ignorar(); });
    });
    if (erro) throw ArgumentoErrado{std::string(chave), *erro};
    return *it;
}

const vjson::Valor& objeto(const vjson::Valor& a, std::string_view chave) {
    return composto(a, chave, false);
}

const vjson::Valor& lista(const vjson::Valor& a, std::string_view chave) {
    return composto(a, chave, true);
}

// A folder WebKit keeps the page's storage in: WebKit silently keeps nothing
// where it cannot write, so it is made here, private, and checked.
std::optional<std::string> pasta_privada(const std::string& caminho) {
    if (g_mkdir_with_parents(caminho.c_str(), 0700) != 0 || access(caminho.c_str(), W_OK) != 0) {
        return std::nullopt;
    }
    // The mode given to g_mkdir_with_parents applies only to folders it creates, so one that
    // already existed is narrowed to its owner here.
    chmod(caminho.c_str(), 0700);
    return caminho;
}

// Only names the folder; pasta_privada makes and checks it.
std::optional<std::string> pasta_cache() {
    auto cache = motor::pasta_usuario(motor::PastaUsuario::cache);
    if (!cache) return std::nullopt;
    return *cache + "/VelkoraCopy/webview";
}

}  // namespace

class JanelaGtk;

// One per window. The signal handlers get its bare address as user data, so it stays where
// HostJanela allocated it and is never copied. The dispatcher and the context are references,
// owned by the start-up code.
struct HostJanela::Estado {
    std::shared_ptr<AplicacaoShell> app;
    const Despachante& despachante;
    const Contexto& contexto;
    BandejaAlcancavel bandeja_alcancavel;
    GtkWindow* janela = nullptr;
    WebKitWebView* vista = nullptr;
    WebKitWebContext* contexto_web = nullptr;
    std::shared_ptr<JanelaGtk> interface;
    std::unique_ptr<Servicos> servicos;
    std::unique_ptr<AtalhosX11> atalhos;                      // none outside an X11 session
    std::map<std::string, std::set<std::uint64_t>> ouvintes;  // by event, the page's ids
    std::vector<RegiaoArrasto> regioes;
    // A press on a drag region, until the pointer travels far enough to move the window.
    struct Pressao {
        double x, y;            // in the view
        double x_tela, y_tela;  // on the screen
    };
    std::optional<Pressao> pressao;
    // True from the moment soltar asks for the dropped data until dados_recebidos takes it.
    bool soltando = false;
    // The value the services go by: definir_redimensionavel changes this and the size hints, not
    // GTK's own resizable flag.
    bool redimensionavel = true;
    // In logical pixels. Kept while the window has a fixed size, so that it can be applied again
    // once resizing is allowed.
    std::optional<std::array<int, 2>> tamanho_minimo;

    Estado(std::shared_ptr<AplicacaoShell> a, const Despachante& d, const Contexto& c,
           BandejaAlcancavel b)
        : app(std::move(a)), despachante(d), contexto(c), bandeja_alcancavel(std::move(b)) {}

    // The address is null until something is loaded, and then the answer is false.
    bool na_nossa_pagina() const {
        const char* uri = webkit_web_view_get_uri(vista);
        return uri != nullptr && g_str_has_prefix(uri, ORIGEM);
    }

    double escala() const { return gtk_widget_get_scale_factor(GTK_WIDGET(janela)); }
};

// The Janela of the start-up, the tray and the commands. Questions and requests
// from other threads (the fallback show) are carried out on the event loop.
class JanelaGtk final : public Janela {
  public:
    explicit JanelaGtk(HostJanela::Estado& estado) : e_(estado) {}

    std::optional<bool> visivel() override {
        return perguntar([this] { return gtk_widget_get_visible(GTK_WIDGET(e_.janela)) != FALSE; });
    }
    std::optional<bool> minimizada() override {
        return perguntar([this] {
            // There is no GdkWindow before the window is realised; it then counts as not
            // minimised.
            GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(e_.janela));
            return w != nullptr && (gdk_window_get_state(w) & GDK_WINDOW_STATE_ICONIFIED) != 0;
        });
    }
    std::optional<bool> focada() override {
        return perguntar([this] { return gtk_window_is_active(e_.janela) != FALSE; });
    }
    void centralizar() override {
        fazer([this] { centralizar_aqui(); });
    }
    void mostrar() override {
        fazer([this] { gtk_widget_show(GTK_WIDGET(e_.janela)); });
    }
    void esconder() override {
        fazer([this] { gtk_widget_hide(GTK_WIDGET(e_.janela)); });
    }
    void desminimizar() override {
        fazer([this] { gtk_window_deiconify(e_.janela); });
    }
    void focar() override {
        fazer([this] { gtk_window_present_with_time(e_.janela, GDK_CURRENT_TIME); });
    }

    // Must run on the event loop. centralizar gets it there from any thread, and the page's
    // "center" service calls it directly.
    void centralizar_aqui() {
        if (gtk_window_is_maximized(e_.janela)) return;
        GdkDisplay* tela = gtk_widget_get_display(GTK_WIDGET(e_.janela));
        GdkWindow* w = gtk_widget_get_window(GTK_WIDGET(e_.janela));
        // The monitor that holds the window comes first, then the primary one, then the first in
        // the list. A display need not have a primary monitor, so each result can be null, and
        // with none at all the window stays where it is.
        GdkMonitor* monitor = w != nullptr ? gdk_display_get_monitor_at_window(tela, w)
                                           : gdk_display_get_primary_monitor(tela);
        if (monitor == nullptr) monitor = gdk_display_get_monitor(tela, 0);
        if (monitor == nullptr) return;
        GdkRectangle area;
        // The work area leaves out panels and docks, so the window is centred in the space it can
        // really use.
        gdk_monitor_get_workarea(monitor, &area);
        int largura = 0;
        int altura = 0;
        gtk_window_get_size(e_.janela, &largura, &altura);
        const auto alvo =
            posicao_centralizada({area.x, area.y, area.width, area.height}, largura, altura);
        if (!alvo) return;
        int x = 0;
        int y = 0;
        gtk_window_get_position(e_.janela, &x, &y);
        // Moves only when the target differs from the current position.
        if (x != alvo->x || y != alvo->y) gtk_window_move(e_.janela, alvo->x, alvo->y);
    }

  private:
    std::optional<bool> perguntar(std::function<bool()> pergunta) {
        // The lambda writes to this local, which works because the call blocks until the lambda
        // has run. When it could not be run the result is empty, so a caller can tell "no answer"
        // from "no".
        bool resposta = false;
        if (!no_laco_e_aguardar([&] { resposta = pergunta(); })) return std::nullopt;
        return resposta;
    }
    void fazer(std::function<void()> pedido) { no_laco_e_aguardar(std::move(pedido)); }

    HostJanela::Estado& e_;
};

namespace {

using Estado = HostJanela::Estado;

// --- The page's files -------------------------------------------------------

void servir_esquema(WebKitURISchemeRequest* pedido, gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    GUri* uri = g_uri_parse(webkit_uri_scheme_request_get_uri(pedido), G_URI_FLAGS_NONE, nullptr);
    const ArquivoPagina* arquivo = nullptr;
    if (uri != nullptr && g_strcmp0(g_uri_get_host(uri), "main") == 0) {
        // The path belongs to `uri`, so the lookup has to happen before the unref below.
        arquivo = buscar_pagina(*estado.contexto.paginas, g_uri_get_path(uri));
    }
    if (uri != nullptr) g_uri_unref(uri);
    std::optional<std::string> corpo;
    if (arquivo != nullptr) corpo = descomprimir(*arquivo);
    if (!corpo) {
        GError* erro = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "não encontrado");
        webkit_uri_scheme_request_finish_error(pedido, erro);
        g_error_free(erro);
        return;
    }
    const auto tamanho = static_cast<gint64>(corpo->size());
    // WebKit reads the stream after this function has returned, when `corpo` is gone, so the bytes
    // are copied. g_bytes_new_take then owns the copy and frees it with its last reference.
    GBytes* bytes = g_bytes_new_take(g_memdup2(corpo->data(), corpo->size()), corpo->size());
    GInputStream* fluxo = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* resposta = webkit_uri_scheme_response_new(fluxo, tamanho);
    const std::string tipo(tipo_mime(arquivo->caminho));
    webkit_uri_scheme_response_set_content_type(resposta, tipo.c_str());
    // Once headers are given, WebKit takes the type from them.
    SoupMessageHeaders* cabecalhos = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(cabecalhos, "Content-Type", tipo.c_str());
    soup_message_headers_append(cabecalhos, "Content-Security-Policy",
                                std::string(estado.contexto.paginas->politica).c_str());
    soup_message_headers_append(cabecalhos, "X-Content-Type-Options", "nosniff");
    // The response takes ownership of the headers, which is why they are not released with the
    // other objects below.
    webkit_uri_scheme_response_set_http_headers(resposta, cabecalhos);
    webkit_uri_scheme_request_finish_with_response(pedido, resposta);
    // Drops only this function's references; the request holds its own until the body has been
    // read.
    g_object_unref(resposta);
    g_object_unref(fluxo);
    g_bytes_unref(bytes);
}

// --- Navigation ---------------------------------------------------------------

void abrir_externo(const char* uri) {
    // The default handler, started with an argument list; never through a shell.
    g_app_info_launch_default_for_uri(uri, nullptr, nullptr);
}

// Keeps the view on our own page. FALSE leaves response decisions to WebKit, and each other
// decision is settled here. A clicked web, mail or phone link goes to the desktop's handler and is
// refused in the view, while the same navigation started by a script without a user gesture is
// simply dropped.
gboolean decidir_politica(WebKitWebView*, WebKitPolicyDecision* decisao,
                          WebKitPolicyDecisionType tipo, gpointer) {
    if (tipo == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* acao = webkit_navigation_policy_decision_get_navigation_action(
        WEBKIT_NAVIGATION_POLICY_DECISION(decisao));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(acao));
    // Only a plain navigation may pass. A request for a new window is refused even for our own
    // origin, because its type differs.
    if (tipo == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && g_str_has_prefix(uri, ORIGEM)) {
        webkit_policy_decision_use(decisao);
        return TRUE;
    }
    const bool externo = g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://") ||
                         g_str_has_prefix(uri, "mailto:") || g_str_has_prefix(uri, "tel:");
    if (externo && webkit_navigation_action_is_user_gesture(acao)) abrir_externo(uri);
    webkit_policy_decision_ignore(decisao);
    return TRUE;
}

// Acts on the commit, the moment the old document is replaced. At the earlier stages the old page
// is still shown and its registrations still count.
void pagina_carregando(WebKitWebView*, WebKitLoadEvent evento, gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    // A new document has no listeners, no drag areas and no shortcuts yet.
    if (evento == WEBKIT_LOAD_COMMITTED) {
        estado.ouvintes.clear();
        estado.regioes.clear();
        if (estado.atalhos) estado.atalhos->atalhos().cancelar_todos();
    }
}

// --- Events to the page ---------------------------------------------------------

void entregar_evento(Estado& estado, const std::string& evento, const std::string& carga) {
    auto it = estado.ouvintes.find(evento);
    if (it == estado.ouvintes.end() || it->second.empty() || !estado.na_nossa_pagina()) return;
    // The && guard makes the script do nothing when the page has not defined its receiver yet.
    const std::string script = "window.__velkora_evento&&window.__velkora_evento(" +
                               json_texto(evento) + "," + json_texto(carga) + ")";
    webkit_web_view_evaluate_javascript(estado.vista, script.c_str(), -1, nullptr, nullptr, nullptr,
                                        nullptr, nullptr);
}

// --- Drag and drop of files -------------------------------------------------------

// Every drop reaches the page, a refused one with no paths: WebKit never sees the drop, so
// without it the page would not know that the drag is over.
void entregar_soltura(Estado& estado, vjson::Documento caminhos, gint x, gint y) {
    vjson::Documento carga = vjson::Documento::object();
    carga["paths"] = std::move(caminhos);
    carga["position"] = {{"x", x}, {"y", y}};
    entregar_evento(estado, "plugin:window|file-drop",
                    vjson::escrever(carga, vjson::Forma::compacta));
}

// First half of a drop: it only asks for the list of files, which arrives later in
// dados_recebidos. TRUE claims the drop and keeps WebKit's own handler for it from running.
gboolean soltar(GtkWidget* vista, GdkDragContext* arrasto, gint x, gint y, guint tempo,
                gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    GdkAtom lista = gdk_atom_intern_static_string("text/uri-list");
    if (g_list_find(gdk_drag_context_list_targets(arrasto), GDK_ATOM_TO_POINTER(lista)) ==
        nullptr) {
        // GTK requires each drop to be finished, so one without a file list is closed here as
        // failed before the page is told.
        gtk_drag_finish(arrasto, FALSE, FALSE, tempo);
        entregar_soltura(estado, vjson::Documento::array(), x, y);
        return TRUE;
    }
    // Set before the request, because dados_recebidos leaves alone any data that arrives without
    // this mark.
    estado.soltando = true;
    gtk_drag_get_data(vista, arrasto, lista, tempo);
    return TRUE;
}

void dados_recebidos(GtkWidget* vista, GdkDragContext* arrasto, gint x, gint y,
                     GtkSelectionData* selecao, guint, guint tempo, gpointer estado_host) {
    auto& estado = *static_cast<Estado*>(estado_host);
    // Data that soltar did not ask for goes on to the view's own handler.
    if (!estado.soltando) return;
    estado.soltando = false;
    // Stops the signal here, so WebKit does not treat the files as its own drop and load or insert
    // them.
    g_signal_stop_emission_by_name(vista, "drag-data-received");
    gchar** uris = gtk_selection_data_get_uris(selecao);
    vjson::Documento caminhos = vjson::Documento::array();
    for (gchar** u = uris; u != nullptr && *u != nullptr; ++u) {
        // Decodes the address, so %20 becomes a space. One that does not name a local file, such
        // as a web address, gives null and is left out.
        gchar* caminho = g_filename_from_uri(*u, nullptr, nullptr);
        if (caminho == nullptr) continue;
        caminhos.push_back(std::string(caminho));
        g_free(caminho);
    }
    g_strfreev(uris);
    // Reports success only if at least one path was usable. The second flag is FALSE so that the
    // source is never told to delete its files, even when the user dragged them as a move.
    gtk_drag_finish(arrasto, !caminhos.empty(), FALSE, tempo);
    entregar_soltura(estado, std::move(caminhos), x, y);
}

// --- Moving and resizing the frameless window --------------------------------------

std::optional<GdkWindowEdge> borda(Estado& estado, double x, double y) {
    if (!estado.redimensionavel || gtk_window_is_maximized(estado.janela)) return std::nullopt;
    int largura = 0;
    int altura = 0;
    gtk_window_get_size(estado.janela, &largura, &altura);
    const auto b = borda_em(largura, altura, x, y, BORDA_REDIMENSIONAR);
    if (!b) return std::nullopt;
    // Indexed by the value borda_em returns, so the order has to follow its enum. It also matches
    // GDK's own numbering, from 0 for north-west to 7 for south-east, which CURSORES in
    // ponteiro_moveu depends on.
    static constexpr GdkWindowEdge BORDAS[] = {
        GDK_WINDOW_EDGE_NORTH_WEST, GDK_WINDOW_EDGE_NORTH,     GDK_WINDOW_EDGE_NORTH_EAST,
        GDK_WINDOW_EDGE_WEST,       GDK_WINDOW_EDGE_EAST,      GDK_WINDOW_EDGE_SOUTH_WEST,
        GDK_WINDOW_EDGE_SOUTH,      GDK_WINDOW_EDGE_SOUTH_EAST};
    return BORDAS[static_cast<int>(*b)];
}

// TRUE keeps a press from the page and FALSE hands it on. The edge is tested before the drag
// regions, so a press where both meet resizes the window.
gboolean botao_pressionado(GtkWidget*, GdkEventButton* evento, gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    if (evento->button != GDK_BUTTON_PRIMARY) return FALSE;
    if (evento->type == GDK_BUTTON_PRESS) {
        if (auto b = borda(estado, evento->x, evento->y)) {
            gtk_window_begin_resize_drag(estado.janela, *b, static_cast<gint>(evento->button),
                                         static_cast<gint>(evento->x_root),
                                         static_cast<gint>(evento->y_root), evento->time);
            return TRUE;
        }
    }
    if (!arrasta_em(estado.regioes, evento->x, evento->y)) return FALSE;
    if (evento->type == GDK_2BUTTON_PRESS) {
        // GDK reports a double-click as two single presses followed by this event. The second
        // press has set `pressao` again, so without the reset the next movement would drag the
        // window just maximised.
        estado.pressao.reset();
        // A window of fixed size (the mini window) has no maximised state.
        if (!estado.redimensionavel) return TRUE;
        if (gtk_window_is_maximized(estado.janela)) {
            gtk_window_unmaximize(estado.janela);
        } else {
            gtk_window_maximize(estado.janela);
        }
        return TRUE;
    }
    // A triple click ends here and goes on to the page.
    if (evento->type != GDK_BUTTON_PRESS) return FALSE;
    // The move waits for the pointer to travel: handed to the window manager at once, it
    // would take the second click of a double-click away from the view.
    estado.pressao = Estado::Pressao{evento->x, evento->y, evento->x_root, evento->y_root};
    return TRUE;
}

// Reached with `pressao` set when the pointer never travelled far enough to move the window. The
// page did not see the press, so it does not get the release either.
gboolean botao_solto(GtkWidget*, GdkEventButton* evento, gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    if (evento->button != GDK_BUTTON_PRIMARY || !estado.pressao) return FALSE;
    estado.pressao.reset();
    return TRUE;
}

gboolean ponteiro_moveu(GtkWidget* vista, GdkEventMotion* evento, gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    static constexpr const char* CURSORES[] = {"nw-resize", "n-resize",  "ne-resize", "w-resize",
                                               "e-resize",  "sw-resize", "s-resize",  "se-resize"};
    if (estado.pressao) {
        const auto p = *estado.pressao;
        // The button is up although a press is still noted, so its release never arrived here. The
        // press is forgotten and the movement is handled as ordinary.
        if ((evento->state & GDK_BUTTON1_MASK) == 0) {
            estado.pressao.reset();
        } else {
            // Compares the point of the press with the present one, in the view's coordinates,
            // against the drag distance set for the desktop.
            if (gtk_drag_check_threshold(vista, static_cast<gint>(p.x), static_cast<gint>(p.y),
                                         static_cast<gint>(evento->x),
                                         static_cast<gint>(evento->y))) {
                estado.pressao.reset();
                // Starts from where the button went down, not from where the pointer is now. After
                // a press at x = 100 and a threshold crossed at x = 110, the window still follows
                // the point that was grabbed instead of lagging 10 pixels behind.
                gtk_window_begin_move_drag(estado.janela, GDK_BUTTON_PRIMARY,
                                           static_cast<gint>(p.x_tela), static_cast<gint>(p.y_tela),
                                           evento->time);
            }
            return TRUE;
        }
    }
    GdkWindow* w = gtk_widget_get_window(vista);
    if (w == nullptr) return FALSE;
    const auto b = borda(estado, evento->x, evento->y);
    // Away from the edges the movement goes on to WebKit, which sets the cursor for what lies
    // under the pointer.
    if (!b) return FALSE;
    // The index is the GdkWindowEdge value: GDK_WINDOW_EDGE_EAST is 4, which picks "e-resize". A
    // theme without that name gives a null cursor, hence the check before the unref.
    GdkCursor* cursor = gdk_cursor_new_from_name(gtk_widget_get_display(vista), CURSORES[*b]);
    gdk_window_set_cursor(w, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
    return TRUE;
}

// --- Closing -------------------------------------------------------------------

// The view hears no crossing while the window is hidden: shown again (from the tray) with the
// pointer elsewhere, it would keep the hover of the control the pointer left it on.
gboolean janela_mostrada(GtkWidget*, GdkEvent*, gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    GtkWidget* vista = GTK_WIDGET(estado.vista);
    GdkWindow* w = gtk_widget_get_window(vista);
    GdkSeat* assento = gdk_display_get_default_seat(gtk_widget_get_display(vista));
    if (w == nullptr || assento == nullptr) return FALSE;
    GdkDevice* ponteiro = gdk_seat_get_pointer(assento);
    double x = 0;
    double y = 0;
    gdk_window_get_device_position_double(w, ponteiro, &x, &y, nullptr);
    // With the pointer over the view there is no stale hover to clear. In a view 800 wide, x = 799
    // is still inside, while x = 800 and x = -5 are outside and lead to the leave event below.
    if (x >= 0 && y >= 0 && x < gdk_window_get_width(w) && y < gdk_window_get_height(w))
        return FALSE;
    GdkEvent* saida = gdk_event_new(GDK_LEAVE_NOTIFY);
    // gdk_event_free releases the event's window, so the event must be given a reference of its
    // own.
    saida->crossing.window = GDK_WINDOW(g_object_ref(w));
    saida->crossing.send_event = TRUE;
    saida->crossing.time = GDK_CURRENT_TIME;
    saida->crossing.x = x;
    saida->crossing.y = y;
    saida->crossing.mode = GDK_CROSSING_NORMAL;
    saida->crossing.detail = GDK_NOTIFY_ANCESTOR;
    gdk_event_set_device(saida, ponteiro);
    gtk_widget_event(vista, saida);
    gdk_event_free(saida);
    return FALSE;
}

// FALSE lets GTK destroy the window, and janela_destruida then asks the application to end. TRUE
// keeps it: either hidden behind the tray, or left open while the page receives "pedir-sair". The
// choice depends on whether the tray can be reached and how many copies are running.
gboolean pedido_de_fechar(GtkWidget*, GdkEvent*, gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    auto integracao = estado.app->estado<EstadoIntegracao>();
    auto copias = estado.app->estado<Copias>();
    const std::uint64_t rodando = copias ? contar_copias_rodando(*copias) : 0;
    switch (decidir_fechamento(*integracao, estado.bandeja_alcancavel(), rodando)) {
        case Fechamento::fechar:
            return FALSE;
        case Fechamento::esconder:
            gtk_widget_hide(GTK_WIDGET(estado.janela));
            return TRUE;
        case Fechamento::pedir_sair:
            estado.app->emitir("pedir-sair", "null");
            return TRUE;
    }
    return FALSE;
}

// --- The shell's services for the window ---------------------------------------------

vjson::Documento tamanho_json(double largura, double altura) {
    // The casts cut fractions toward zero: 1500.75 is sent as 1500.
    return {{"width", static_cast<std::int64_t>(largura)},
            {"height", static_cast<std::int64_t>(altura)}};
}

vjson::Documento posicao_json(double x, double y) {
    return {{"x", static_cast<std::int64_t>(x)}, {"y", static_cast<std::int64_t>(y)}};
}

// A missing member or one that is not a number gives 0.0. Unlike opcional, this never rejects the
// call.
double numero(const vjson::Valor& v, const char* chave) {
    return v.is_object() && v.contains(chave) && v[chave].is_number() ? v[chave].get<double>()
                                                                      : 0.0;
}

// A size or position as the page sends it, {"unit": "logical"|"physical", …}, in
// the window's own (logical) pixels.
double em_logico(const Estado& estado, const vjson::Valor& v, const char* chave) {
    const double valor = numero(v, chave);
    // With a scale of 2, a width of 1600 marked "physical" gives 800. Any other unit, or none,
    // leaves the number as it is.
    const bool fisico = opcional<std::string>(v, "unit", {}) == "physical";
    return fisico ? valor / estado.escala() : valor;
}

// GDK measures monitors in logical pixels, and the page gets physical ones by the monitor's own
// scale: 1920 × 1080 at scale 2 is reported as 3840 × 2160. No monitor gives JSON null.
vjson::Documento monitor_json(GdkMonitor* monitor) {
    if (monitor == nullptr) return nullptr;
    const int escala = gdk_monitor_get_scale_factor(monitor);
    GdkRectangle geometria;
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &geometria);
    gdk_monitor_get_workarea(monitor, &area);
    const char* modelo = gdk_monitor_get_model(monitor);
    return {
        {"name", modelo != nullptr ? vjson::Documento(modelo) : vjson::Documento(nullptr)},
        {"scaleFactor", escala},
        {"position", posicao_json(geometria.x * escala, geometria.y * escala)},
        {"size", tamanho_json(geometria.width * escala, geometria.height * escala)},
        {"workArea",
         {{"position", posicao_json(area.x * escala, area.y * escala)},
          {"size", tamanho_json(area.width * escala, area.height * escala)}}},
    };
}

// A window that cannot be resized keeps the size it was given: GTK ignores
// gtk_window_resize on a non-resizable window, so it is held by hints instead.
void fixar_tamanho(Estado& estado, int largura, int altura) {
    GdkGeometry dicas{};
    // Equal minimum and maximum leave the window manager a single size to allow.
    dicas.min_width = dicas.max_width = largura;
    dicas.min_height = dicas.max_height = altura;
    gtk_window_set_geometry_hints(estado.janela, nullptr, &dicas,
                                  GdkWindowHints(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
}

void aplicar_tamanho_minimo(Estado& estado) {
    // Setting hints replaces the whole earlier set. On a fixed window that would discard the
    // maximum from fixar_tamanho, so nothing is done; the stored minimum waits until resizing is
    // allowed.
    if (!estado.redimensionavel) return;
    GdkGeometry dicas{};
    if (estado.tamanho_minimo) {
        dicas.min_width = (*estado.tamanho_minimo)[0];
        dicas.min_height = (*estado.tamanho_minimo)[1];
    }
    // Without a minimum the empty flags clear every size hint. Either way the maximum set by
    // fixar_tamanho goes, which is how a fixed window becomes resizable again.
    gtk_window_set_geometry_hints(estado.janela, nullptr, &dicas,
                                  estado.tamanho_minimo ? GDK_HINT_MIN_SIZE : GdkWindowHints{});
}

// What the window services read of the window: its GTK and GDK sides (none
// of the latter before it is realised), its display, and the factor that turns
// its logical pixels into the page's physical ones.
struct JanelaAtual {
    Estado& estado;
    GtkWindow* janela;
    GtkWidget* widget;
    GdkWindow* gdk;
    GdkDisplay* tela;
    double escala;
};

// A service of the window: its answer, `null` for those that only act.
using ServicoJanela = Resposta (*)(const JanelaAtual&, const vjson::Valor&);

// False for each state as long as the window has not been realised.
bool no_estado(const JanelaAtual& j, GdkWindowState bit) {
    return j.gdk != nullptr && (gdk_window_get_state(j.gdk) & bit) != 0;
}

// The pointer on the screen, in logical pixels.
std::array<int, 2> ponteiro(const JanelaAtual& j) {
    std::array<int, 2> p{};
    gdk_device_get_position(gdk_seat_get_pointer(gdk_display_get_default_seat(j.tela)), nullptr,
                            &p[0], &p[1]);
    return p;
}

Resposta minimizar(const JanelaAtual& j, const vjson::Valor&) {
    gtk_window_iconify(j.janela);
    return nulo();
}

Resposta maximizar(const JanelaAtual& j, const vjson::Valor&) {
    gtk_window_maximize(j.janela);
    return nulo();
}

Resposta restaurar(const JanelaAtual& j, const vjson::Valor&) {
    gtk_window_unmaximize(j.janela);
    return nulo();
}

Resposta alternar_maximizada(const JanelaAtual& j, const vjson::Valor& a) {
    return gtk_window_is_maximized(j.janela) ? restaurar(j, a) : maximizar(j, a);
}

// Goes through the delete-event, so pedido_de_fechar may still hide the window or ask the page
// first.
Resposta fechar(const JanelaAtual& j, const vjson::Valor&) {
    gtk_window_close(j.janela);
    return nulo();
}

// Skips the question that fechar leads to: the destroy signal reaches janela_destruida at once and
// the program is asked to end.
Resposta destruir(const JanelaAtual& j, const vjson::Valor&) {
    gtk_widget_destroy(j.widget);
    return nulo();
}

Resposta mostrar(const JanelaAtual& j, const vjson::Valor&) {
    gtk_widget_show(j.widget);
    return nulo();
}

Resposta esconder(const JanelaAtual& j, const vjson::Valor&) {
    gtk_widget_hide(j.widget);
    return nulo();
}

Resposta desminimizar(const JanelaAtual& j, const vjson::Valor&) {
    gtk_window_deiconify(j.janela);
    return nulo();
}

Resposta focar(const JanelaAtual& j, const vjson::Valor&) {
    gtk_window_present_with_time(j.janela, GDK_CURRENT_TIME);
    return nulo();
}

Resposta centralizar(const JanelaAtual& j, const vjson::Valor&) {
    j.estado.interface->centralizar_aqui();
    return nulo();
}

Resposta definir_tamanho(const JanelaAtual& j, const vjson::Valor& a) {
    const auto& t = objeto(a, "size");
    const int largura = static_cast<int>(em_logico(j.estado, t, "width"));
    const int altura = static_cast<int>(em_logico(j.estado, t, "height"));
    // The hints have to change first because a resize is clamped to them. Going from a fixed 400 ×
    // 300 to 300 × 80, the old minimum would otherwise hold the window at its former size.
    if (!j.estado.redimensionavel) fixar_tamanho(j.estado, largura, altura);
    gtk_window_resize(j.janela, largura, altura);
    return nulo();
}

Resposta definir_posicao(const JanelaAtual& j, const vjson::Valor& a) {
    const auto& p = objeto(a, "position");
    gtk_window_move(j.janela, static_cast<int>(em_logico(j.estado, p, "x")),
                    static_cast<int>(em_logico(j.estado, p, "y")));
    return nulo();
}

Resposta definir_tamanho_minimo(const JanelaAtual& j, const vjson::Valor& a) {
    const auto& t = objeto(a, "size");
    // A missing, null or empty size removes the minimum. A given one is stored even for a fixed
    // window, where aplicar_tamanho_minimo does not apply it yet.
    if (!t.empty()) {
        j.estado.tamanho_minimo =
            std::array<int, 2>{static_cast<int>(em_logico(j.estado, t, "width")),
                               static_cast<int>(em_logico(j.estado, t, "height"))};
    } else {
        j.estado.tamanho_minimo.reset();
    }
    aplicar_tamanho_minimo(j.estado);
    return nulo();
}

Resposta definir_redimensionavel(const JanelaAtual& j, const vjson::Valor& a) {
    // A call without "value" makes the window resizable.
    j.estado.redimensionavel = opcional(a, "value", true);
    if (j.estado.redimensionavel) {
        aplicar_tamanho_minimo(j.estado);
    } else {
        // Fixes the window at the size it has now, so turning resizing off does not change what
        // the user sees.
        int largura = 0;
        int altura = 0;
        gtk_window_get_size(j.janela, &largura, &altura);
        fixar_tamanho(j.estado, largura, altura);
    }
    return nulo();
}

Resposta manter_acima(const JanelaAtual& j, const vjson::Valor& a) {
    gtk_window_set_keep_above(j.janela, opcional(a, "value", false));
    return nulo();
}

Resposta definir_cor_fundo(const JanelaAtual& j, const vjson::Valor& a) {
    // A colour that cannot be read changes nothing, and the page still gets the ordinary null
    // answer.
    if (auto cor = ler_cor(opcional<std::string>(a, "color", {}))) {
        webkit_web_view_set_background_color(j.estado.vista, &*cor);
    }
    return nulo();
}

Resposta iniciar_arrasto(const JanelaAtual& j, const vjson::Valor&) {
    // The page's call carries no button event, so the move starts from the pointer's present
    // position.
    const auto [x, y] = ponteiro(j);
    gtk_window_begin_move_drag(j.janela, GDK_BUTTON_PRIMARY, x, y, GDK_CURRENT_TIME);
    return nulo();
}

Resposta definir_regioes_arrasto(const JanelaAtual& j, const vjson::Valor& a) {
    // Replaces the whole list rather than adding to it. botao_pressionado looks regions up here on
    // each primary press that does not start a resize.
    j.estado.regioes = ler_regioes(lista(a, "regions"));
    return nulo();
}

Resposta esta_maximizada(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(gtk_window_is_maximized(j.janela) != FALSE);
}

Resposta esta_minimizada(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(no_estado(j, GDK_WINDOW_STATE_ICONIFIED));
}

Resposta em_tela_cheia(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(no_estado(j, GDK_WINDOW_STATE_FULLSCREEN));
}

Resposta visivel(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(gtk_widget_get_visible(j.widget) != FALSE);
}

Resposta focada(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(gtk_window_is_active(j.janela) != FALSE);
}

Resposta decorada(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(gtk_window_get_decorated(j.janela) != FALSE);
}

Resposta redimensionavel(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(j.estado.redimensionavel);
}

Resposta sempre_acima(const JanelaAtual& j, const vjson::Valor&) {
    // Reads the state the window manager reports, not the last value passed to manter_acima, so
    // the two differ when the manager ignores the request.
    return vjson::Documento(no_estado(j, GDK_WINDOW_STATE_ABOVE));
}

// Answers is_enabled, is_closable, is_maximizable and is_minimizable, whatever the window's state
// is.
Resposta sempre(const JanelaAtual&, const vjson::Valor&) {
    return vjson::Documento(true);
}

// Answers theme, activity_name and scene_identifier, for which this window has no value.
Resposta nada(const JanelaAtual&, const vjson::Valor&) {
    return vjson::Documento(nullptr);
}

// Serves both the inner and the outer size. GTK counts in logical pixels and the page in physical
// ones, so 800 × 600 at scale 2 is answered as 1600 × 1200.
Resposta tamanho(const JanelaAtual& j, const vjson::Valor&) {
    int largura = 0;
    int altura = 0;
    gtk_window_get_size(j.janela, &largura, &altura);
    return tamanho_json(largura * j.escala, altura * j.escala);
}

Resposta posicao(const JanelaAtual& j, const vjson::Valor&) {
    int x = 0;
    int y = 0;
    gtk_window_get_position(j.janela, &x, &y);
    return posicao_json(x * j.escala, y * j.escala);
}

Resposta escala(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(j.escala);
}

Resposta titulo(const JanelaAtual& j, const vjson::Valor&) {
    return vjson::Documento(std::string(gtk_window_get_title(j.janela)));
}

Resposta monitor_atual(const JanelaAtual& j, const vjson::Valor&) {
    // Before the window is realised it lies on no monitor, so the primary one stands in.
    return monitor_json(j.gdk != nullptr ? gdk_display_get_monitor_at_window(j.tela, j.gdk)
                                         : gdk_display_get_primary_monitor(j.tela));
}

Resposta monitor_principal(const JanelaAtual& j, const vjson::Valor&) {
    return monitor_json(gdk_display_get_primary_monitor(j.tela));
}

Resposta monitores(const JanelaAtual& j, const vjson::Valor&) {
    vjson::Documento lista = vjson::Documento::array();
    for (int i = 0; i < gdk_display_get_n_monitors(j.tela); ++i)
        lista.push_back(monitor_json(gdk_display_get_monitor(j.tela, i)));
    return lista;
}

Resposta monitor_no_ponto(const JanelaAtual& j, const vjson::Valor& a) {
    // The page sends physical pixels and GDK expects logical ones: x = 3000 at scale 2 asks for
    // the monitor at 1500. A missing coordinate counts as 0.
    return monitor_json(
        gdk_display_get_monitor_at_point(j.tela, static_cast<int>(numero(a, "x") / j.escala),
                                         static_cast<int>(numero(a, "y") / j.escala)));
}

Resposta posicao_ponteiro(const JanelaAtual& j, const vjson::Valor&) {
    const auto [x, y] = ponteiro(j);
    return posicao_json(x * j.escala, y * j.escala);
}

Resposta janelas(const JanelaAtual&, const vjson::Valor&) {
    return vjson::Documento::array({"main"});
}

// The window services by name, as the page's `plugin:window|…` calls them.
const std::map<std::string_view, ServicoJanela> SERVICOS_JANELA = {
    {"minimize", minimizar},
    {"maximize", maximizar},
    {"unmaximize", restaurar},
    {"toggle_maximize", alternar_maximizada},
    {"internal_toggle_maximize", alternar_maximizada},
    {"close", fechar},
    {"destroy", destruir},
    {"show", mostrar},
    {"hide", esconder},
    {"unminimize", desminimizar},
    {"set_focus", focar},
    {"center", centralizar},
    {"is_maximized", esta_maximizada},
    {"is_minimized", esta_minimizada},
    {"is_fullscreen", em_tela_cheia},
    {"is_visible", visivel},
    {"is_focused", focada},
    {"is_decorated", decorada},
    {"is_resizable", redimensionavel},
    {"is_always_on_top", sempre_acima},
    {"is_enabled", sempre},
    {"is_closable", sempre},
    {"is_maximizable", sempre},
    {"is_minimizable", sempre},
    {"inner_size", tamanho},
    {"outer_size", tamanho},
    {"inner_position", posicao},
    {"outer_position", posicao},
    {"scale_factor", escala},
    {"title", titulo},
    {"theme", nada},
    {"current_monitor", monitor_atual},
    {"primary_monitor", monitor_principal},
    {"available_monitors", monitores},
    {"monitor_from_point", monitor_no_ponto},
    {"cursor_position", posicao_ponteiro},
    {"get_all_windows", janelas},
    {"set_size", definir_tamanho},
    {"set_position", definir_posicao},
    {"set_min_size", definir_tamanho_minimo},
    {"set_resizable", definir_redimensionavel},
    {"set_always_on_top", manter_acima},
    {"set_background_color", definir_cor_fundo},
    {"start_dragging", iniciar_arrasto},
    {"set_drag_regions", definir_regioes_arrasto},
    {"activity_name", nada},
    {"scene_identifier", nada},
};

// An unknown name gives nothing, which ServicosJanela::servir turns into a refusal. The
// JanelaAtual is built anew for each call, because the GdkWindow may not exist yet and the scale
// changes when the window moves to another monitor.
std::optional<Resposta> servico_janela(Estado& estado, std::string_view comando,
                                       const vjson::Valor& a) {
    const auto servico = SERVICOS_JANELA.find(comando);
    if (servico == SERVICOS_JANELA.end()) return std::nullopt;
    GtkWidget* widget = GTK_WIDGET(estado.janela);
    return servico->second({estado, estado.janela, widget, gtk_widget_get_window(widget),
                            gtk_widget_get_display(widget), estado.escala()},
                           a);
}

std::optional<Resposta> servico_webview(Estado& estado, std::string_view comando,
                                        const vjson::Valor& a) {
    if (comando == "set_webview_background_color") {
        if (auto cor = ler_cor(opcional<std::string>(a, "color", {}))) {
            webkit_web_view_set_background_color(estado.vista, &*cor);
        }
        return nulo();
    }
    if (comando == "get_all_webviews") return vjson::Documento::array({"main"});
    int largura = 0;
    int altura = 0;
    gtk_window_get_size(estado.janela, &largura, &altura);
    if (comando == "webview_size")
        return tamanho_json(largura * estado.escala(), altura * estado.escala());
    // The view is the window's only child and fills it, so its place within the window is the
    // origin.
    if (comando == "webview_position") return posicao_json(0, 0);
    return std::nullopt;
}

std::optional<Resposta> servico_evento(Estado& estado, std::string_view comando,
                                       const vjson::Valor& a) {
    const auto evento = opcional<std::string>(a, "event", {});
    if (comando == "listen" || comando == "unlisten") {
        // Checked before the map is touched, so a refused call leaves no entry behind.
        if (!a.contains("id") || !a["id"].is_number_unsigned())
            return Recusa{"id de ouvinte inválido"};
        // The ids form a set: listening twice with one id counts once, and removing an unknown id
        // does nothing. Either command may leave an empty set for the event, which entregar_evento
        // treats as no listener.
        const auto id = a["id"].get<std::uint64_t>();
        if (comando == "listen")
            estado.ouvintes[evento].insert(id);
        else
            estado.ouvintes[evento].erase(id);
        return nulo();
    }
    if (comando == "emit" || comando == "emit_to") {
        // An event without a payload is delivered with JSON null.
        const auto carga = a.contains("payload")
                               ? vjson::escrever(a["payload"], vjson::Forma::compacta)
                               : std::string("null");
        // There is one page, so emit and emit_to both deliver back to it, and only if it listens
        // to that event.
        entregar_evento(estado, evento, carga);
        return nulo();
    }
    return std::nullopt;
}

std::optional<Resposta> servico_area_transferencia(std::string_view comando,
                                                   const vjson::Valor& a) {
    GtkClipboard* area = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
    if (comando == "write_text") {
        const auto texto = opcional<std::string>(a, "text", {});
        // The length is passed in bytes, so GTK does not have to look for the terminator.
        gtk_clipboard_set_text(area, texto.c_str(), static_cast<gint>(texto.size()));
        return nulo();
    }
    if (comando == "read_text") {
        // Waits for the clipboard's owner by running the main loop, so other events can be handled
        // before this line returns. Null means the clipboard holds no text and is answered as JSON
        // null.
        gchar* texto = gtk_clipboard_wait_for_text(area);
        if (texto == nullptr) return vjson::Documento(nullptr);
        vjson::Documento d(std::string{texto});
        g_free(texto);
        return d;
    }
    return std::nullopt;
}

std::optional<Resposta> servico_abridor(std::string_view comando, const vjson::Valor& a) {
    if (comando == "open_url") {
        const auto url = opcional<std::string>(a, "url", {});
        // The check comes before the launch, because the desktop would start whichever application
        // is registered for the scheme it is given.
        if (!url_permitida(url)) return Recusa{"endereço não permitido: " + url};
        GError* erro = nullptr;
        if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &erro)) {
            return Recusa{texto_erro(erro)};
        }
        return nulo();
    }
    return std::nullopt;
}

std::optional<Resposta> servico_notificacao(const Estado& estado, std::string_view comando,
                                            const vjson::Valor& a) {
    if (comando == "is_permission_granted") return vjson::Documento(true);
    if (comando == "request_permission" || comando == "permission_state") {
        return vjson::Documento("granted");
    }
    if (comando == "notify" || comando == "show") {
        // The library is started by the first notification and stays started for the later ones.
        if (!notify_is_initted()) notify_init(estado.contexto.produto.c_str());
        // The notification service reads markup: names with & or < are shown as
        // they are only when escaped.
        NotifyNotification* n = notify_notification_new(
            escapar_marcacao(opcional<std::string>(a, "title", {})).c_str(),
            escapar_marcacao(opcional<std::string>(a, "body", {})).c_str(), nullptr);
        GError* erro = nullptr;
        const bool ok = notify_notification_show(n, &erro);
        // Released before the result is examined, so that both ways out give up the object. A
        // notification already handed to the service stays on the screen.
        g_object_unref(n);
        if (!ok) return Recusa{texto_erro(erro)};
        return nulo();
    }
    return std::nullopt;
}

// What a file dialog needs once the user answers, after dialogo_arquivo has returned. It is made
// with new there and freed by dialogo_arquivo_respondido.
struct DialogoPendente {
    Responder responder;
    bool varios;
};

void dialogo_arquivo_respondido(GtkNativeDialog* dialogo, gint resposta, gpointer p) {
    std::unique_ptr<DialogoPendente> pendente(static_cast<DialogoPendente*>(p));
    // Cancelling or closing the dialog answers null. A dialog for several files answers an array
    // even when one was chosen, and a dialog for one answers a plain string.
    vjson::Documento valor(nullptr);
    if (resposta == GTK_RESPONSE_ACCEPT) {
        GSList* nomes = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialogo));
        vjson::Documento lista = vjson::Documento::array();
        for (GSList* n = nomes; n != nullptr; n = n->next) {
            lista.push_back(std::string(static_cast<char*>(n->data)));
        }
        // Both the list and the names in it belong to the caller; they were copied into the answer
        // above.
        g_slist_free_full(nomes, g_free);
        if (pendente->varios) {
            valor = std::move(lista);
        } else if (!lista.empty()) {
            valor = lista[0];
        }
    }
    pendente->responder(std::move(valor));
    // A native file chooser is not a widget, so no window owns it and this drops the reference
    // received when it was created.
    g_object_unref(dialogo);
}

void dialogo_mensagem_respondido(GtkDialog* dialogo, gint, gpointer p) {
    // Whichever response arrives, closing the window included, the answer is true. The unique_ptr
    // frees the Responder that dialogo_mensagem allocated.
    std::unique_ptr<Responder> responder(static_cast<Responder*>(p));
    (*responder)(vjson::Documento(true));
    gtk_widget_destroy(GTK_WIDGET(dialogo));
}

void janela_destruida(GtkWidget*, gpointer dados) {
    static_cast<HostJanela::Estado*>(dados)->app->pedir_saida(0);
}

// Open and save dialogs answer when the user closes them. The test program
// answers from its queue instead.
[[maybe_unused]] void dialogo_arquivo(Estado& estado, std::string_view comando,
                                      const vjson::Valor& a, Responder responder) {
    const bool salvar = comando == "save";
    const bool pasta = opcional(a, "directory", false);
    const bool varios = opcional(a, "multiple", false);
    const auto titulo = opcional<std::string>(a, "title", {});
    const auto inicial = opcional<std::string>(a, "defaultPath", {});
    // Every argument is read before the dialog exists, so a wrong one leaves nothing behind.
    std::vector<std::pair<std::string, std::vector<std::string>>> filtros;
    for (const auto& filtro : lista(a, "filters")) {
        std::vector<std::string> padroes;
        for (const auto& ext : lista(filtro, "extensions")) {
            // "txt" becomes the pattern "*.txt"; an entry that is not text is skipped without
            // rejecting the call.
            if (ext.is_string()) padroes.push_back("*." + ext.get<std::string>());
        }
        filtros.emplace_back(opcional<std::string>(filtro, "name", {}), std::move(padroes));
    }
    GtkFileChooserAction acao = salvar  ? GTK_FILE_CHOOSER_ACTION_SAVE
                                : pasta ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                        : GTK_FILE_CHOOSER_ACTION_OPEN;
    GtkFileChooserNative* dialogo =
        gtk_file_chooser_native_new(titulo.c_str(), estado.janela, acao, nullptr, nullptr);
    GtkFileChooser* escolha = GTK_FILE_CHOOSER(dialogo);
    // A save dialog names one file, so "multiple" is ignored there, as it is in the answer's form
    // below.
    gtk_file_chooser_set_select_multiple(escolha, varios && !salvar);
    gtk_file_chooser_set_do_overwrite_confirmation(escolha, TRUE);
    if (!inicial.empty()) {
        // An existing folder is simply opened. For a save with "/tmp/a/b.txt" the dialog opens in
        // /tmp/a, if that exists, and proposes the name b.txt. When opening, the file itself is
        // selected.
        if (g_file_test(inicial.c_str(), G_FILE_TEST_IS_DIR)) {
            gtk_file_chooser_set_current_folder(escolha, inicial.c_str());
        } else if (salvar) {
            gchar* base = g_path_get_basename(inicial.c_str());
            gchar* pai = g_path_get_dirname(inicial.c_str());
            if (g_file_test(pai, G_FILE_TEST_IS_DIR))
                gtk_file_chooser_set_current_folder(escolha, pai);
            gtk_file_chooser_set_current_name(escolha, base);
            g_free(base);
            g_free(pai);
        } else {
            gtk_file_chooser_set_filename(escolha, inicial.c_str());
        }
    }
    for (const auto& [nome, padroes] : filtros) {
        GtkFileFilter* f = gtk_file_filter_new();
        gtk_file_filter_set_name(f, nome.c_str());
        for (const auto& padrao : padroes)
            gtk_file_filter_add_pattern(f, padrao.c_str());
        // The chooser takes over the new filter's floating reference, so there is nothing to
        // release here.
        gtk_file_chooser_add_filter(escolha, f);
    }
    // The answer's form is settled now: several paths only if the dialog really allows them.
    // Ownership passes to the response handler.
    auto* pendente = new DialogoPendente{std::move(responder), varios && !salvar};
    g_signal_connect(dialogo, "response", G_CALLBACK(dialogo_arquivo_respondido), pendente);
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialogo));
}

void dialogo_mensagem(Estado& estado, const vjson::Valor& a, Responder responder) {
    const auto texto = opcional<std::string>(a, "message", {});
    const auto titulo = opcional(a, "title", estado.contexto.produto);
    // The page's text goes in through "%s", so a percent sign in it is shown and not read as a
    // format.
    GtkWidget* dialogo = gtk_message_dialog_new(estado.janela, GTK_DIALOG_MODAL, GTK_MESSAGE_INFO,
                                                GTK_BUTTONS_OK, "%s", texto.c_str());
    gtk_window_set_title(GTK_WINDOW(dialogo), titulo.c_str());
    g_signal_connect(dialogo, "response", G_CALLBACK(dialogo_mensagem_respondido),
                     new Responder(std::move(responder)));
    // Returns at once although the dialog is modal; the page gets its answer from the response
    // handler.
    gtk_widget_show(dialogo);
}

// Serves the page's plugin calls. A wrong argument found inside a service arrives here as an
// exception and becomes a refusal that names the call, the key and the reason, so the services
// need no code for it.
class ServicosJanela final : public Servicos {
  public:
    explicit ServicosJanela(Estado& estado) : e_(estado) {}

    void chamar(std::string_view nome, const vjson::Valor& a, Responder responder) override {
        try {
            servir(nome, a, responder);
        } catch (const ArgumentoErrado& erro) {
            responder(Recusa{argumento_invalido(nome, erro.chave, erro.mensagem)});
        }
    }

  private:
    // A wrong argument throws before the call is answered or handed on.
    void servir(std::string_view nome, const vjson::Valor& a, const Responder& responder) {
        // Splits the name at the bar: "plugin:window|set_size" gives the group "window" and the
        // command "set_size".
        const auto barra = nome.find('|');
        const auto grupo = nome.substr(PREFIXO_SERVICO.size(), barra - PREFIXO_SERVICO.size());
        const auto comando = nome.substr(barra + 1);
        // The calls that take `responder` are handled first, because they may answer after this
        // function has returned. The groups further down produce their answer on the spot.
        if (grupo == "dialog" && (comando == "open" || comando == "save")) {
#ifdef VELKORA_GANCHOS_TESTE
            responder(teste::dialogo_da_fila(comando, a));
#else
            dialogo_arquivo(e_, comando, a, responder);
#endif
            return;
        }
        if (grupo == "dialog" && comando == "message") {
            dialogo_mensagem(e_, a, responder);
            return;
        }
        // When the updater does not take the call, it falls through to the refusal at the end, as
        // no group below matches it.
        if (grupo == "updater" && atender_atualizador(e_.app, nome, a, responder)) return;
        if (grupo == "opener" && comando == "reveal_item_in_dir") {
            auto caminho = opcional<std::string>(a, "path", {});
            mostrar_item_na_pasta(std::move(caminho), responder);
            return;
        }
        std::optional<Resposta> resposta;
        if (grupo == "window")
            resposta = servico_janela(e_, comando, a);
        else if (grupo == "webview")
            resposta = servico_webview(e_, comando, a);
        else if (grupo == "event")
            resposta = servico_evento(e_, comando, a);
        else if (grupo == "clipboard-manager")
            resposta = servico_area_transferencia(comando, a);
        else if (grupo == "opener")
            resposta = servico_abridor(comando, a);
        else if (grupo == "notification")
            resposta = servico_notificacao(e_, comando, a);
        else if (grupo == "app")
            resposta = servico_app(e_.contexto, nome);
        else if (grupo == "path")
            resposta = servico_pastas(nome);
        else if (grupo == "global-shortcut")
            resposta = servico_atalhos(e_.atalhos ? &e_.atalhos->atalhos() : nullptr,
                                       ATALHOS_SEM_X11, comando, a);
        // Reached both by an unknown group and by a known group that does not have the command, so
        // the page gets a reply in either case.
        if (!resposta) resposta = Recusa{"serviço indisponível: " + std::string(nome)};
        responder(std::move(*resposta));
    }

    Estado& e_;
};

// --- The bridge -------------------------------------------------------------------

gboolean mensagem_recebida(WebKitUserContentManager*, JSCValue* valor,
                           WebKitScriptMessageReply* resposta, gpointer dados) {
    auto& estado = *static_cast<Estado*>(dados);
    // Only our own page is answered: the policy forbids frames, and a document
    // from anywhere else gets no reply at all.
    if (!estado.na_nossa_pagina() || !jsc_value_is_string(valor)) {
        // Nothing has been counted or referenced at this point, so this way out has nothing to
        // undo. TRUE tells WebKit that the message has been handled.
        webkit_script_message_reply_return_error_message(resposta, "origem não permitida");
        return TRUE;
    }
    gchar* texto = jsc_value_to_string(valor);
    auto chamada = ler_chamada(texto);
    g_free(texto);
    // The answer may come long after this handler has returned, so the reply object is kept until
    // the responder releases it.
    webkit_script_message_reply_ref(resposta);
    // Paired with chamada_fechada in the responder. The count of open calls balances only if each
    // accepted message is answered exactly once.
    estado.app->chamada_aberta();
    // May be called from a worker thread: the JavaScript value is made on the event loop, to which
    // no_laco moves the work. The referenced context keeps the page's script world alive for a
    // late answer. A second call would release both references twice, so the responder must run
    // once only.
    auto responder = [app = estado.app, resposta,
                      contexto = JSC_CONTEXT(g_object_ref(jsc_value_get_context(valor)))](
                         std::string texto_resposta) {
        no_laco([app, resposta, contexto, texto_resposta = std::move(texto_resposta)] {
            JSCValue* js = jsc_value_new_string(contexto, texto_resposta.c_str());
            webkit_script_message_reply_return_value(resposta, js);
            g_object_unref(js);
            webkit_script_message_reply_unref(resposta);
            g_object_unref(contexto);
            app->chamada_fechada();
        });
    };
    if (!chamada) {
        // An unreadable message is answered through the same responder, which releases the
        // references and closes the count.
        responder(escrever_resposta(Recusa{chamada.erro()}));
        return TRUE;
    }
    atender_uma_vez(estado.app, estado.despachante, *estado.servicos, Chamador{"main", true},
                    chamada->nome, std::move(chamada->argumentos), responder);
    return TRUE;
}

// The page's own web context: its data and cache in private folders (none,
// with a warning, where they cannot be had) and the program's scheme, secure
// and open to CORS.
WebKitWebContext* contexto_web(Estado& e) {
    auto dados = pasta_dados("webview");
    auto pasta = dados.caminho ? pasta_privada(*dados.caminho) : std::nullopt;
    const auto pedida = pasta_cache();
    auto cache = pedida ? pasta_privada(*pedida) : std::nullopt;
    // Either folder missing is enough for the warning; the one that could be had is still passed
    // on.
    if (!pasta || !cache) {
        g_printerr(
            "velkora-copy: a pasta de dados da página não pode ser usada; "
            "as configurações da página não serão guardadas\n");
    }
    WebKitWebsiteDataManager* gerente = webkit_website_data_manager_new(
        "base-data-directory", pasta ? pasta->c_str() : nullptr, "base-cache-directory",
        cache ? cache->c_str() : nullptr, nullptr);
    WebKitWebContext* contexto = webkit_web_context_new_with_website_data_manager(gerente);
    // The web context holds its own reference to the data manager.
    g_object_unref(gerente);
    // The handler keeps the bare address of the state and no destroy function is given, so the
    // state must last as long as this context serves requests.
    webkit_web_context_register_uri_scheme(contexto, ESQUEMA, servir_esquema, &e, nullptr);
    WebKitSecurityManager* seguranca = webkit_web_context_get_security_manager(contexto);
    webkit_security_manager_register_uri_scheme_as_secure(seguranca, ESQUEMA);
    webkit_security_manager_register_uri_scheme_as_cors_enabled(seguranca, ESQUEMA);
    return contexto;
}

// The web view with the bridge's message handler, its settings and the
// signals of navigation, the drag areas and dropped files.
WebKitWebView* criar_vista(Estado& e, const ConfiguracaoJanela& c,
                           WebKitUserContentManager* conteudo) {
    // Connected before the handler is registered, so that no message can arrive without a
    // receiver.
    g_signal_connect(conteudo, "script-message-with-reply-received::velkora",
                     G_CALLBACK(mensagem_recebida), &e);
    webkit_user_content_manager_register_script_message_handler_with_reply(conteudo, MANIPULADOR,
                                                                           nullptr);
    // The web context can only be given while the view is being constructed, so contexto_web must
    // have run and filled e.contexto_web before.
    auto* vista = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", e.contexto_web,
                                               "user-content-manager", conteudo, nullptr));
    WebKitSettings* ajustes = webkit_web_view_get_settings(vista);
    webkit_settings_set_enable_developer_extras(ajustes, FALSE);
    webkit_settings_set_javascript_can_open_windows_automatically(ajustes, FALSE);
    webkit_settings_set_enable_back_forward_navigation_gestures(ajustes, FALSE);
    const GdkRGBA fundo = cor_rgb(c.background_rgb);
    webkit_web_view_set_background_color(vista, &fundo);

    g_signal_connect(vista, "decide-policy", G_CALLBACK(decidir_politica), &e);
    g_signal_connect(vista, "load-changed", G_CALLBACK(pagina_carregando), &e);
    // Handlers connected like these run before WebKit's own for the same event, which is why their
    // TRUE can keep a press, release or movement from the page.
    g_signal_connect(vista, "button-press-event", G_CALLBACK(botao_pressionado), &e);
    g_signal_connect(vista, "button-release-event", G_CALLBACK(botao_solto), &e);
    g_signal_connect(vista, "motion-notify-event", G_CALLBACK(ponteiro_moveu), &e);
    // When the configuration turns this off, neither handler is connected and drops are left to
    // WebKit.
    if (c.drag_drop) {
        g_signal_connect(vista, "drag-drop", G_CALLBACK(soltar), &e);
        g_signal_connect(vista, "drag-data-received", G_CALLBACK(dados_recebidos), &e);
    }
    return vista;
}

// The window as the configuration draws it: title, icon, decorations, sizes,
// position and the background behind the page.
void criar_janela(Estado& e, const Contexto& contexto, const ConfiguracaoJanela& c) {
    auto* janela = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    e.janela = janela;
    gtk_window_set_title(janela, c.title.c_str());
    if (contexto.icone) {
        const auto& icone = *contexto.icone;
        // The context, and with it the pixels, lasts as long as the program.
        GdkPixbuf* imagem =
            gdk_pixbuf_new_from_data(icone.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icone.largura,
                                     icone.altura, icone.largura * 4, nullptr, nullptr);
        // The window takes its own reference to the image, so the one made here can be dropped.
        gtk_window_set_icon(janela, imagem);
        g_object_unref(imagem);
    }
    gtk_window_set_decorated(janela, c.decorations);
    gtk_window_set_default_size(janela, c.width, c.height);
    e.redimensionavel = c.resizable;
    gtk_window_set_resizable(janela, c.resizable);
    // Stored for a fixed window too, although aplicar_tamanho_minimo then returns without using
    // it.
    e.tamanho_minimo = std::array<int, 2>{c.min_width, c.min_height};
    aplicar_tamanho_minimo(e);
    if (c.center) gtk_window_set_position(janela, GTK_WIN_POS_CENTER);
    GtkCssProvider* css = gtk_css_provider_new();
    char regra[64];
    // %06x keeps leading zeros, so 0x00ff00 is written as 00ff00. With six digits the rule takes
    // 38 bytes including the terminator, and with the eight of a full 32-bit value 40, so it fits
    // in the 64.
    g_snprintf(regra, sizeof regra, "window { background-color: #%06x; }", c.background_rgb);
    gtk_css_provider_load_from_data(css, regra, -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(janela)),
                                   GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
}

}  // namespace

// The order counts: the state's window interface and services come first, then the web context,
// which the view needs, then the view and the window. The page is loaded last, when the message
// handler, the services and the window signals are all in place.
HostJanela::HostJanela(std::shared_ptr<AplicacaoShell> app, const Despachante& despachante,
                       const Contexto& contexto, const ConfiguracaoJanela& c,
                       BandejaAlcancavel bandeja)
    : estado_(std::make_unique<Estado>(std::move(app), despachante, contexto, std::move(bandeja))) {
    auto& e = *estado_;
    e.interface = std::make_shared<JanelaGtk>(e);
    e.servicos = std::make_unique<ServicosJanela>(e);
    // The callback keeps a reference to the state, which also owns `atalhos`, so the shortcuts end
    // together with it.
    e.atalhos = AtalhosX11::abrir([&e](const std::string& atalho, bool pressionado) {
        entregar_evento(e, std::string(EVENTO_ATALHO), carga_disparo(atalho, pressionado));
    });
    e.contexto_web = contexto_web(e);
    WebKitUserContentManager* conteudo = webkit_user_content_manager_new();
    e.vista = criar_vista(e, c, conteudo);
    criar_janela(e, contexto, c);
    gtk_container_add(GTK_CONTAINER(e.janela), GTK_WIDGET(e.vista));
    // Shows only the view inside its window. The window itself stays hidden until it is shown on
    // its own.
    gtk_widget_show(GTK_WIDGET(e.vista));
    g_signal_connect(e.janela, "delete-event", G_CALLBACK(pedido_de_fechar), &e);
    g_signal_connect(e.janela, "destroy", G_CALLBACK(janela_destruida), &e);
    g_signal_connect(e.janela, "map-event", G_CALLBACK(janela_mostrada), &e);
#ifdef VELKORA_GANCHOS_TESTE
    teste::instalar_roteiro(conteudo, e.vista, e.janela);
#endif
    // Realised now, hidden, so that it can be centred before its first show.
    gtk_widget_realize(GTK_WIDGET(e.janela));

    const std::string endereco = std::string(ORIGEM) + c.url;
    webkit_web_view_load_uri(e.vista, endereco.c_str());
    // When the configuration says hidden, the window appears later, through the page's "show"
    // service or the fallback timer of the start-up.
    if (c.visible) gtk_widget_show(GTK_WIDGET(e.janela));
}

// Defined here because destroying the unique_ptr needs the complete Estado, which the header does
// not have.
HostJanela::~HostJanela() = default;

// The shared pointer keeps the JanelaGtk alive but not the Estado it refers to, so it is usable
// only while this HostJanela exists.
std::shared_ptr<Janela> HostJanela::janela() const {
    return estado_->interface;
}

// Switches no thread: the script is started wherever this is called, so the caller has to be on
// the event loop.
void HostJanela::emitir(const std::string& evento, const std::string& carga) {
    entregar_evento(*estado_, evento, carga);
}

}  // namespace velkora
