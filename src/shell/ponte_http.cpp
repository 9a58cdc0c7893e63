/*
 * Serves the page, its commands and its event streams from a libsoup server on local IPv4. A
 * request is put to `decidir` when its headers are in, so that a refusal goes out before the body
 * is read, and again in `atender`, which routes it to a page file, a stream or a command. A
 * command's request stays paused until its reply is posted back to the event loop; a stream stays
 * open and is listed in `Estado`, where `emitir` finds it. The server's handlers hold a bare
 * pointer to that `Estado`, so it must keep its address for as long as they can run.
 */
#include "shell/ponte_http.h"

#include <libsoup/soup.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "lib/atalhos_globais.h"
#include "lib/chamada_unica.h"
#include "lib/paginas.h"
#include "lib/ponte.h"
#include "lib/ponte_loopback.h"
#include "lib/servico_atualizador.h"
#include "lib/servico_pastas.h"
#include "shell/laco.h"

#ifdef VELKORA_GANCHOS_TESTE
#include "shell/teste/ganchos.h"
#endif

namespace velkora {

namespace {

// Over this transport window, dialog, clipboard, notification and the other
// services of the desktop have nothing to act on: they answer null. Shortcuts
// cannot be grabbed, and a registration says so rather than seem to work. The
// program's own facts (name, version, data folder) are answered as in the window;
// the updater needs no display and works for real.
class ServicosLoopback final : public Servicos {
  public:
    ServicosLoopback(App app, const Contexto& contexto)
        : app_(std::move(app)), contexto_(contexto) {}

    // Tries the services in order. When `atender_atualizador` returns true the reply is its
    // business, so nothing else may call `responder`; each later branch calls it exactly once.
    void chamar(std::string_view nome, const vjson::Valor& argumentos,
                Responder responder) override {
        static constexpr std::string_view ATALHOS = "plugin:global-shortcut|";
        if (atender_atualizador(app_, nome, argumentos, responder)) return;
        if (auto resposta = servico_app(contexto_, nome)) {
            responder(std::move(*resposta));
        } else if (auto pasta = servico_pastas(nome)) {
            responder(std::move(*pasta));
        } else if (nome.starts_with(ATALHOS)) {
            // The null first argument stands for the absent shortcut grabber. The prefix is cut
            // off, so "plugin:global-shortcut|register" is looked up as "register"; a name that
            // yields no value is answered with null.
            auto atalho = servico_atalhos(nullptr, ATALHOS_SEM_JANELA, nome.substr(ATALHOS.size()),
                                          argumentos);
            responder(atalho ? std::move(*atalho) : nulo());
#ifdef VELKORA_GANCHOS_TESTE
        } else if (nome == "plugin:dialog|open" || nome == "plugin:dialog|save") {
            // Passes on what follows the bar: "plugin:dialog|save" becomes "save".
            responder(teste::dialogo_da_fila(nome.substr(nome.find('|') + 1), argumentos));
#endif
        } else {
            responder(nulo());
        }
    }

  private:
    App app_;
    const Contexto& contexto_;
};

// An absent header gives nullopt, a present but empty one an empty view. The view borrows the
// header's own storage, so it must not outlive the message or a change to that header.
std::optional<std::string_view> cabecalho(SoupMessageHeaders* cabecalhos, const char* nome) {
    const char* valor = soup_message_headers_get_one(cabecalhos, nome);
    if (valor == nullptr) return std::nullopt;
    return std::string_view(valor);
}

void responder_texto(SoupServerMessage* mensagem, unsigned status, const char* tipo,
                     std::string_view corpo) {
    soup_server_message_set_status(mensagem, status, nullptr);
    // libsoup takes its own copy, so `corpo` may be a temporary or a local of the caller.
    soup_server_message_set_response(mensagem, tipo, SOUP_MEMORY_COPY, corpo.data(), corpo.size());
}

}  // namespace

struct PonteHttp::Estado {
    std::shared_ptr<AplicacaoShell> app;
    const Despachante& despachante;
    const Contexto& contexto;
    ServicosLoopback servicos;
    // Owned here but without a releasing destructor: `~PonteHttp` drops it, and so must `abrir`
    // when listening fails.
    SoupServer* servidor = nullptr;
    // The port really bound, read back after listening, which differs from the one asked for when
    // that was 0.
    std::uint16_t porta = 0;
    std::string token;
    std::vector<SoupServerMessage*> fluxos;  // open event streams, each referenced

    // `app` is copied from `a` before `servicos` moves it away. Members are initialised in the
    // order they are declared, so declaring `servicos` above `app` would leave `app` null.
    Estado(std::shared_ptr<AplicacaoShell> a, const Despachante& d, const Contexto& c)
        : app(a), despachante(d), contexto(c), servicos(std::move(a), c) {}
};

namespace {

// Takes the stream off the list and drops the reference that `abrir_fluxo` took, so `emitir` no
// longer writes to it. A message not on the list is left alone, as its reference is not ours to
// drop.
void fluxo_terminou(SoupServerMessage* mensagem, gpointer dados) {
    auto* estado = static_cast<PonteHttp::Estado*>(dados);
    auto it = std::find(estado->fluxos.begin(), estado->fluxos.end(), mensagem);
    if (it == estado->fluxos.end()) return;
    estado->fluxos.erase(it);
    g_object_unref(mensagem);
}

void servir_pagina(PonteHttp::Estado& estado, SoupServerMessage* mensagem, const char* caminho) {
    const ArquivoPagina* arquivo = buscar_pagina(*estado.contexto.paginas, caminho);
    std::optional<std::string> corpo;
    if (arquivo != nullptr) corpo = descomprimir(*arquivo);
    // A path with no file and a file that fails to decompress both end here as 404.
    if (!corpo) {
        responder_texto(mensagem, 404, "text/plain; charset=utf-8", "não encontrado");
        return;
    }
    auto* cabecalhos = soup_server_message_get_response_headers(mensagem);
    soup_message_headers_replace(cabecalhos, "Content-Security-Policy",
                                 std::string(estado.contexto.paginas->politica).c_str());
    soup_message_headers_replace(cabecalhos, "X-Content-Type-Options", "nosniff");
    soup_message_headers_replace(cabecalhos, "Cache-Control", "no-store");
    responder_texto(mensagem, 200, std::string(tipo_mime(arquivo->caminho)).c_str(), *corpo);
}

void abrir_fluxo(PonteHttp::Estado& estado, SoupServerMessage* mensagem) {
    soup_server_message_set_status(mensagem, 200, nullptr);
    auto* cabecalhos = soup_server_message_get_response_headers(mensagem);
    soup_message_headers_set_content_type(cabecalhos, "text/event-stream", nullptr);
    soup_message_headers_replace(cabecalhos, "Cache-Control", "no-store");
    // Chunked, because the length is not known in advance; the body is never marked complete here,
    // which keeps the response open for later events.
    soup_message_headers_set_encoding(cabecalhos, SOUP_ENCODING_CHUNKED);
    auto* corpo = soup_server_message_get_response_body(mensagem);
    // Lets libsoup discard each chunk once written; otherwise a stream left open would keep its
    // whole history in memory.
    soup_message_body_set_accumulate(corpo, FALSE);
    // A first comment, so the browser sees the stream open at once.
    static constexpr std::string_view ABERTURA = ": velkora\n\n";
    soup_message_body_append(corpo, SOUP_MEMORY_STATIC, ABERTURA.data(), ABERTURA.size());
    // The list holds raw pointers, so it needs a reference of its own, given back in
    // `fluxo_terminou` or in the destructor.
    g_object_ref(mensagem);
    estado.fluxos.push_back(mensagem);
    // `&estado` is also the key by which the destructor finds and disconnects this handler;
    // connecting with other data would leave it attached.
    g_signal_connect(mensagem, "finished", G_CALLBACK(fluxo_terminou), &estado);
}

// What a held request needs once it ends: whether its client is still there
// for the answer, and the count of calls under way.
struct Vigia {
    // Shared with the reply callback, which may run long after the message has finished.
    std::shared_ptr<bool> vivo;
    std::shared_ptr<AplicacaoShell> app;
};

// "finished" comes both when the answer has been written and when the client has gone, so each
// `chamada_aberta` gets its `chamada_fechada` on either path.
void pedido_terminou(SoupServerMessage*, gpointer dados) {
    auto& vigia = *static_cast<Vigia*>(dados);
    *vigia.vivo = false;
    vigia.app->chamada_fechada();
}

// GLib calls this when the handler's closure is destroyed, which is why `pedido_terminou` must not
// delete the `Vigia` itself.
void soltar_vigia(gpointer dados, GClosure*) {
    delete static_cast<Vigia*>(dados);
}

void invocar(PonteHttp::Estado& estado, SoupServerMessage* mensagem, const std::string& nome) {
    GBytes* bytes = soup_message_body_flatten(soup_server_message_get_request_body(mensagem));
    gsize tamanho = 0;
    const auto* dados = static_cast<const char*>(g_bytes_get_data(bytes, &tamanho));
    vjson::Documento documento;
    auto erro = vjson::ler_documento(std::string_view(dados, tamanho), documento);
    g_bytes_unref(bytes);
    if (erro) {
        responder_texto(mensagem, 400, "text/plain; charset=utf-8", *erro);
        return;
    }
    // The reply may come later, from an asynchronous command: hold the request
    // until then, and drop the reply if the client went away meanwhile.
    auto vivo = std::make_shared<bool>(true);
    // Keeps the message valid for the reply callback even if the client disconnects; the queued
    // task releases it whether or not the answer is sent.
    g_object_ref(mensagem);
    // Without the pause libsoup would send a response as soon as this handler returned, before the
    // command has answered.
    soup_server_message_pause(mensagem);
    // Counted until libsoup has written the answer out, or the client has gone.
    estado.app->chamada_aberta();
    // Connected before the command is started, so that no ending can be missed between the two.
    g_signal_connect_data(mensagem, "finished", G_CALLBACK(pedido_terminou),
                          new Vigia{vivo, estado.app}, soltar_vigia, GConnectFlags{});
    atender_uma_vez(estado.app, estado.despachante, estado.servicos, Chamador{"main", true}, nome,
                    vjson::como_argumento(documento), [mensagem, vivo](std::string resposta) {
                        // The reply may come from another thread, so it only queues a task.
                        // `*vivo` is thus read on the same loop that clears it, and a plain bool
                        // needs no lock.
                        no_laco([mensagem, vivo, resposta = std::move(resposta)] {
                            if (*vivo) {
                                responder_texto(mensagem, 200, "application/json", resposta);
                                soup_server_message_unpause(mensagem);
                            }
                            g_object_unref(mensagem);
                        });
                    });
}

// Counts repeated headers, which a lookup of a single value would hide: "Host: a" followed by
// "host: b" gives 2, as names compare without regard to case.
unsigned contar_cabecalhos(SoupMessageHeaders* cabecalhos, const char* nome) {
    unsigned n = 0;
    SoupMessageHeadersIter it;
    soup_message_headers_iter_init(&it, cabecalhos);
    const char* chave = nullptr;
    const char* valor = nullptr;
    while (soup_message_headers_iter_next(&it, &chave, &valor))
        if (g_ascii_strcasecmp(chave, nome) == 0) ++n;
    return n;
}

// Gathers what `decidir` needs from the message without touching its body, so it serves both
// before and after the body has been read. The token is taken from the header and from the query
// separately, since a browser's EventSource cannot set a header of its own.
Pedido pedido_de(SoupServerMessage* mensagem, const char* caminho) {
    auto* cabecalhos = soup_server_message_get_request_headers(mensagem);
    GUri* uri = soup_server_message_get_uri(mensagem);
    const char* consulta = g_uri_get_query(uri);
    Pedido pedido{
        soup_server_message_get_method(mensagem),
        caminho,
        cabecalho(cabecalhos, "Host"),
        cabecalho(cabecalhos, "Origin"),
        cabecalho(cabecalhos, std::string(CABECALHO_TOKEN).c_str()),
        consulta != nullptr ? valor_consulta(consulta, "token") : std::nullopt,
    };
    // Chunked has no declared length and is flagged as such; with neither encoding both fields
    // keep their defaults.
    if (soup_message_headers_get_encoding(cabecalhos) == SOUP_ENCODING_CHUNKED) {
        pedido.corpo_sem_tamanho = true;
    } else if (soup_message_headers_get_encoding(cabecalhos) == SOUP_ENCODING_CONTENT_LENGTH) {
        pedido.tamanho_corpo =
            static_cast<std::uint64_t>(soup_message_headers_get_content_length(cabecalhos));
    }
    pedido.hosts = contar_cabecalhos(cabecalhos, "Host");
    if (const char* host = g_uri_get_host(uri))
        pedido.alvo = std::string(host) + ":" + std::to_string(g_uri_get_port(uri));
    // The header as written, beside the parsed number: repeated headers are joined by commas, so 5
    // and 7 show up as "5, 7".
    if (const char* tamanho = soup_message_headers_get_list(cabecalhos, "Content-Length"))
        pedido.tamanho_escrito = tamanho;
    return pedido;
}

// Carries the text and the connection through the asynchronous write, which reads `texto` in
// place; both must stay alive until `recusa_escrita`.
struct RecusaCrua {
    GIOStream* conexao;
    std::string texto;
};

void recusa_escrita(GObject* saida, GAsyncResult* resultado, gpointer dados) {
    std::unique_ptr<RecusaCrua> recusa(static_cast<RecusaCrua*>(dados));
    // The outcome is ignored, as the client may already have gone; the connection is closed and
    // released either way.
    g_output_stream_write_all_finish(G_OUTPUT_STREAM(saida), resultado, nullptr, nullptr);
    g_io_stream_close(recusa->conexao, nullptr, nullptr);
    g_object_unref(recusa->conexao);
}

// Without "Expect: 100-continue" libsoup reads a body whole before it answers,
// whatever status is set: the connection is taken over, answered and closed
// instead, its body never read. So is every 400: after a head read two ways
// nothing more on the connection can be trusted (a body of unreadable length
// would otherwise be waited for until the client gives up).
void recusar_antes_do_corpo(SoupServerMessage* mensagem, unsigned status) {
    auto* cabecalhos = soup_server_message_get_request_headers(mensagem);
    const bool corpo_a_caminho =
        soup_message_headers_get_encoding(cabecalhos) == SOUP_ENCODING_CHUNKED ||
        soup_message_headers_get_content_length(cabecalhos) > 0;
    const bool espera =
        (soup_message_headers_get_expectations(cabecalhos) & SOUP_EXPECTATION_CONTINUE) != 0;
    static constexpr std::string_view CORPO = "recusado";
    // A 403 to a GET without a body, or to a POST that waits for "100-continue", is answered
    // normally. The same 403 to a POST of 10 bytes already on its way goes on to the takeover
    // below, as does any 400.
    if (status != 400 && (!corpo_a_caminho || espera)) {
        // The announced body is not going to be read, so the connection cannot be reused for a
        // next request.
        if (corpo_a_caminho) {
            soup_message_headers_replace(soup_server_message_get_response_headers(mensagem),
                                         "Connection", "close");
        }
        responder_texto(mensagem, status, "text/plain; charset=utf-8", CORPO);
        return;
    }
    // From here on libsoup no longer writes to this connection, so the status line and headers are
    // composed by hand, with the length taken from `CORPO`.
    auto* recusa = new RecusaCrua{soup_server_message_steal_connection(mensagem), {}};
    recusa->texto = "HTTP/1.1 " + std::to_string(status) + " " + soup_status_get_phrase(status) +
                    "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                    std::to_string(CORPO.size()) + "\r\nConnection: close\r\n\r\n" +
                    std::string(CORPO);
    g_output_stream_write_all_async(g_io_stream_get_output_stream(recusa->conexao),
                                    recusa->texto.data(), recusa->texto.size(), G_PRIORITY_DEFAULT,
                                    nullptr, recusa_escrita, recusa);
}

// Runs once the headers are in, before any of the body is read.
void julgar_cabecalhos(SoupServer*, SoupServerMessage* mensagem, const char* caminho, GHashTable*,
                       gpointer dados) {
    const auto& estado = *static_cast<PonteHttp::Estado*>(dados);
    // An accepted request leaves here with no status set and goes on to `atender` once its body is
    // in.
    const Decisao decisao = decidir(pedido_de(mensagem, caminho), estado.porta, estado.token);
    if (decisao.status != 200) recusar_antes_do_corpo(mensagem, decisao.status);
}

void atender(SoupServer*, SoupServerMessage* mensagem, const char* caminho, GHashTable*,
             gpointer dados) {
    auto& estado = *static_cast<PonteHttp::Estado*>(dados);
    // Decided afresh because the first verdict is not stored, and the route and command name are
    // needed here.
    const Decisao decisao = decidir(pedido_de(mensagem, caminho), estado.porta, estado.token);
    if (decisao.status != 200) {
        responder_texto(mensagem, decisao.status, "text/plain; charset=utf-8", "recusado");
        return;
    }
    switch (decisao.rota) {
        case Rota::pagina:
            servir_pagina(estado, mensagem, caminho);
            break;
        case Rota::eventos:
            abrir_fluxo(estado, mensagem);
            break;
        case Rota::invocar:
            invocar(estado, mensagem, decisao.comando);
            break;
    }
}

}  // namespace

PonteHttp::PonteHttp(std::unique_ptr<Estado> estado) : estado_(std::move(estado)) {}

PonteHttp::~PonteHttp() {
    // The handlers go first: disconnecting the server can finish the streams, and `fluxo_terminou`
    // would then alter the list and drop references already dropped here.
    for (auto* fluxo : estado_->fluxos) {
        g_signal_handlers_disconnect_by_data(fluxo, estado_.get());
        g_object_unref(fluxo);
    }
    soup_server_disconnect(estado_->servidor);
    g_object_unref(estado_->servidor);
}

motor::Resposta<std::unique_ptr<PonteHttp>, std::string> PonteHttp::abrir(
    std::shared_ptr<AplicacaoShell> app, const Despachante& despachante, const Contexto& contexto,
    std::uint16_t porta) {
    // On the heap before its address is handed to the server; moving the unique_ptr later does not
    // change that address.
    auto estado = std::make_unique<Estado>(std::move(app), despachante, contexto);
    estado->token = gerar_token();
    estado->servidor = soup_server_new("server-header", "", nullptr);
    // The null path registers the handler for all paths, here and below.
    soup_server_add_early_handler(estado->servidor, nullptr, julgar_cabecalhos, estado.get(),
                                  nullptr);
    soup_server_add_handler(estado->servidor, nullptr, atender, estado.get(), nullptr);
    GError* erro = nullptr;
    if (!soup_server_listen_local(estado->servidor, porta, SOUP_SERVER_LISTEN_IPV4_ONLY, &erro)) {
        // Copied before `g_error_free` releases the message.
        std::string texto = erro->message;
        g_error_free(erro);
        g_object_unref(estado->servidor);
        return texto;
    }
    // With `porta` 0 the system picks the port, so it has to be asked for here; `decidir` receives
    // this value with each request.
    GSList* uris = soup_server_get_uris(estado->servidor);
    if (uris != nullptr)
        estado->porta = static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data)));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    return std::unique_ptr<PonteHttp>(new PonteHttp(std::move(estado)));
}

std::uint16_t PonteHttp::porta() const {
    return estado_->porta;
}

const std::string& PonteHttp::token() const {
    return estado_->token;
}

// Builds the text once for all streams. An event sent while no stream is open is lost, as nothing
// is queued for later.
void PonteHttp::emitir(const std::string& evento, const std::string& carga) {
    const std::string texto = mensagem_sse(evento, carga);
    for (auto* fluxo : estado_->fluxos) {
        soup_message_body_append(soup_server_message_get_response_body(fluxo), SOUP_MEMORY_COPY,
                                 texto.data(), texto.size());
        // A chunked response that has run out of chunks waits; this wakes it to write the one just
        // added.
        soup_server_message_unpause(fluxo);
    }
}

}  // namespace velkora
