/*
 * Starts the program and carries it to its exit. The shared states are registered first, then the
 * configuration is built, the single instance is settled, and one front end, the loopback bridge
 * or the GTK window, is opened before the GLib loop runs. Estados holds the shared states through
 * shared pointers, which callbacks copy to keep them alive, while Interface owns the front end and
 * must stay in place because the event callbacks refer into it. An error that stops the start goes
 * through falhar, which ends the process, so the steps report nothing back to their caller.
 */
#include "shell/executar_app.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

#include "copias/copias.h"
#include "copias/energia.h"
#include "embutido.h"
#include "fila/agendador.h"
#include "integracao/estado.h"
#include "integracao/origens.h"
#include "lib/contexto.h"
#include "lib/despachante.h"
#include "lib/inicio.h"
#include "lib/instancia_unica.h"
#include "lib/janela.h"
#include "lib/ponte_loopback.h"
#include "lib/segunda_instancia.h"
#include "lib/servico_atualizador.h"
#include "projetos/pendente.h"
#include "shell/aplicacao_shell.h"
#include "shell/area_gtk.h"
#include "shell/bandeja.h"
#include "shell/janela_gtk.h"
#include "shell/laco.h"
#include "shell/ponte_http.h"
#include "velocidades/testes.h"

#ifdef VELKORA_GANCHOS_TESTE
#include "shell/teste/ganchos.h"
#endif

namespace velkora {

namespace {

// 8u << 20 is 8 × 1,048,576 = 8,388,608 bytes, the 8 MiB named in the error of construir_contexto.
constexpr std::size_t PILHA_CONTEXTO = 8u << 20;
constexpr std::chrono::milliseconds ATRASO_MOSTRAR_JANELA{8000};
// Tests lengthen the fallback so that only the page's readiness can show the window.
constexpr const char* VARIAVEL_ATRASO = "VELKORA_ATRASO_JANELA_MS";

// The variable counts only when its whole text is a non-negative decimal number. "250" gives 250
// ms and "0" no wait, while "", "250ms" and "-1" give the default of 8000 ms.
std::chrono::milliseconds atraso_mostrar_janela() {
    const char* valor = std::getenv(VARIAVEL_ATRASO);
    if (valor == nullptr) return ATRASO_MOSTRAR_JANELA;
    char* fim = nullptr;
    const long long ms = std::strtoll(valor, &fim, 10);
    if (fim == valor || *fim != '\0' || ms < 0) return ATRASO_MOSTRAR_JANELA;
    return std::chrono::milliseconds(ms);
}

// std::exit runs no destructors of the callers' locals. Code 101 marks a thread or context that
// could not be made, and code 1 the other start-up errors.
[[noreturn]] void falhar(const std::string& texto, int codigo) {
    std::cerr << "velkora-copy: " << texto << std::endl;
    std::exit(codigo);
}

// The program's own icon as RGBA; nothing when it cannot be decoded.
std::optional<Icone> decodificar_icone(std::span<const unsigned char> png) {
    GdkPixbufLoader* leitor = gdk_pixbuf_loader_new_with_type("png", nullptr);
    if (leitor == nullptr) return std::nullopt;
    std::optional<Icone> icone;
    if (gdk_pixbuf_loader_write(leitor, png.data(), png.size(), nullptr) &&
        gdk_pixbuf_loader_close(leitor, nullptr)) {
        // The loader keeps ownership of its own image, while gdk_pixbuf_add_alpha returns a new
        // one that is released below. That copy has four bytes per pixel even when the PNG has no
        // alpha, which the row arithmetic relies on.
        GdkPixbuf* imagem =
            gdk_pixbuf_add_alpha(gdk_pixbuf_loader_get_pixbuf(leitor), FALSE, 0, 0, 0);
        if (imagem != nullptr) {
            Icone i;
            i.largura = gdk_pixbuf_get_width(imagem);
            i.altura = gdk_pixbuf_get_height(imagem);
            const int passo = gdk_pixbuf_get_rowstride(imagem);
            const guchar* pixels = gdk_pixbuf_read_pixels(imagem);
            // Rows are copied one by one because the stride may include padding. With a width of 3
            // and a stride of 16, 12 bytes of each row are kept, so the result is packed at
            // largura * 4, the stride that criar_janela in janela_gtk.cpp passes to GDK.
            for (int y = 0; y < i.altura; ++y) {
                i.rgba.insert(i.rgba.end(), pixels + y * passo, pixels + y * passo + i.largura * 4);
            }
            icone = std::move(i);
            g_object_unref(imagem);
        }
    } else {
        gdk_pixbuf_loader_close(leitor, nullptr);
    }
    g_object_unref(leitor);
    return icone;
}

// A configuration that cannot be read throws, and the thread function in construir_contexto
// catches it. An icon that cannot be decoded is not an error: the context just carries none.
Contexto contexto_gerado(const TabelaPaginas& paginas) {
    auto contexto = ler_contexto(texto_configuracao(), paginas);
    if (!contexto) throw std::runtime_error(contexto.erro());
    contexto->icone = decodificar_icone(icone_padrao_png());
    return std::move(*contexto);
}

// Builds the context on a thread of its own with a large stack, reserved and
// not committed, while the caller waits.
Contexto construir_contexto(const TabelaPaginas& paginas) {
    // Lives on the waiting caller's stack. The thread writes it and the caller reads it only after
    // pthread_join, so it needs no lock.
    struct Celula {
        const TabelaPaginas* paginas;
        std::optional<Contexto> contexto;
    } celula{&paginas, std::nullopt};
    pthread_attr_t atributos;
    pthread_attr_init(&atributos);
    pthread_attr_setstacksize(&atributos, PILHA_CONTEXTO);
    pthread_t thread;
    const int erro = pthread_create(
        &thread, &atributos,
        [](void* dados) -> void* {
            auto* c = static_cast<Celula*>(dados);
            // An exception that left the thread's function would terminate the process. Caught
            // here, it leaves `contexto` empty, which the caller turns into exit code 101 after
            // the join.
            try {
                c->contexto = contexto_gerado(*c->paginas);
            } catch (const std::exception& e) {
                std::cerr << "velkora-copy: " << e.what() << std::endl;
            }
            return nullptr;
        },
        &celula);
    pthread_attr_destroy(&atributos);
    // pthread_create returns its error number instead of setting errno, so `erro` is what strerror
    // gets.
    if (erro != 0) {
        falhar(std::string("unable to create thread with 8MiB stack: ") + std::strerror(erro), 101);
    }
    pthread_join(thread, nullptr);
    if (!celula.contexto) falhar("the generated context failed during its creation", 101);
    return std::move(*celula.contexto);
}

std::string pasta_atual() {
    // With a null buffer getcwd allocates the text with malloc, hence std::free as the deleter. A
    // failure, such as a working folder that was removed, gives an empty string.
    std::unique_ptr<char, decltype(&std::free)> pasta(getcwd(nullptr, 0), &std::free);
    return pasta ? std::string(pasta.get()) : std::string();
}

// The set-up hook: the fallback show, the tray (in the window only), the queue
// as it was saved.
void configurar_app(const App& app, std::shared_ptr<JanelaPrincipal> principal,
                    EstadoIntegracao& integracao, Bandeja* bandeja) {
    // Only abrir_janela sets this pointer, so a run over the loopback bridge starts no timer.
    if (principal->janela) {
        try {
            // The detached thread is never joined, so it holds its own shared pointer to the
            // window state. The delay is read here, on the starting thread, before the new one
            // runs.
            std::thread([principal, atraso = atraso_mostrar_janela()] {
                std::this_thread::sleep_for(atraso);
                mostrar_janela_inicial(*principal);
            }).detach();
        } catch (const std::system_error& e) {
            falhar(std::string("failed to spawn thread: ") + e.what(), 101);
        }
    }
    if (bandeja != nullptr) {
        // The menu items and the tray are published together under the mutex of the items. These
        // are bare pointers, so the Bandeja held by Interface has to outlast their use.
        std::lock_guard trava(integracao.mutex_itens);
        integracao.itens_menu = bandeja->itens();
        integracao.icone = bandeja;
    }
    restaurar_fila(app);
}

// What the program keeps of its start for the whole run: the states the
// commands and the shell share.
struct Estados {
    std::shared_ptr<AplicacaoShell> app;
    std::shared_ptr<JanelaPrincipal> principal;
    std::shared_ptr<EstadoIntegracao> integracao;
    std::shared_ptr<OrigensPendentes> origens;
    std::shared_ptr<projetos::ProjetoPendente> projeto;
};

Estados registrar_estados(GMainLoop* laco, const std::vector<std::string>& argumentos) {
    // The last two members start null because their values come from the command line, which is
    // read below; both are filled before they are registered.
    Estados e{std::make_shared<AplicacaoShell>(laco), std::make_shared<JanelaPrincipal>(),
              std::make_shared<EstadoIntegracao>(), nullptr, nullptr};
    e.principal->iniciar_na_bandeja.exchange(iniciar_na_bandeja(argumentos));
    // The copy commands take absolute paths only: a relative source names a
    // path below the folder this start ran in, as it would for a later start.
    auto lote_inicial = ler_origens_linha_comando(argumentos);
    if (lote_inicial) resolver_relativos(*lote_inicial, pasta_atual());
    e.origens = std::make_shared<OrigensPendentes>(std::move(lote_inicial));
    e.projeto = std::make_shared<projetos::ProjetoPendente>(
        projetos::ler_projeto_linha_comando(argumentos));
    e.app->registrar(std::make_shared<Copias>());
    registrar_fila(*e.app, std::make_shared<Fila>());
    e.app->registrar(std::make_shared<Testes>());
    e.app->registrar(e.integracao);
    e.app->registrar(e.origens);
    e.app->registrar(e.projeto);
    e.app->registrar(e.principal);
    e.app->registrar<LancadorEnergia>(lancador_energia_sistema());
    return e;
}

// The loopback transport's port, when VELKORA_PONTE asks for it instead of a window.
std::optional<std::uint16_t> porta_da_ponte() {
    const char* ponte = std::getenv(std::string(VARIAVEL_PONTE).c_str());
    // An unset variable selects the window. A value that ler_endereco_ponte rejects ends the start
    // with code 1 rather than falling back to the window.
    if (ponte == nullptr) return std::nullopt;
    auto porta = ler_endereco_ponte(ponte);
    if (!porta) {
        falhar(std::string("erro ao iniciar o Velkora Copy: ") + std::string(VARIAVEL_PONTE) +
                   " deve ser 127.0.0.1:PORTA",
               1);
    }
    return porta;
}

// The first start of the session keeps the instance and serves the later
// ones; a later start hands its arguments over and ends here.
void servir_instancia(std::optional<ServidorInstancia>& servidor, const Contexto& contexto,
                      const Estados& e, const std::vector<std::string>& argumentos) {
    // Three outcomes: the arguments were handed over and this process ends with 0, an error text
    // ends it with 1, or the lock was won and moves into the server below.
    auto instancia = ocupar_ou_entregar(contexto.identificador, {argumentos, pasta_atual()});
    if (std::holds_alternative<Entregue>(instancia)) std::exit(0);
    if (auto* erro = std::get_if<std::string>(&instancia)) {
        falhar("erro ao iniciar o Velkora Copy: " + *erro, 1);
    }
    servidor.emplace(
        std::move(std::get<TravaInstancia>(instancia)), [e](MensagemInstancia mensagem) {
            // Waiting here keeps `mensagem` alive, since the inner lambda only refers to it. The
            // outer lambda holds its own copy of Estados, so the states last as long as the
            // server's callback.
            no_laco_e_aguardar([&] {
                tratar_segunda_instancia(*e.app, *e.principal, *e.origens, *e.projeto, mensagem);
            });
        });
}

// Where the page is shown: the loopback transport, or the window with its tray.
struct Interface {
    std::unique_ptr<PonteHttp> http;
    std::unique_ptr<HostJanela> host;
    std::unique_ptr<Bandeja> bandeja;
};

void abrir_ponte(Interface& interface, const Estados& e, const Despachante& despachante,
                 const Contexto& contexto, std::uint16_t porta) {
    auto aberta = PonteHttp::abrir(e.app, despachante, contexto, porta);
    if (!aberta) falhar("erro ao iniciar o Velkora Copy: " + aberta.erro(), 1);
    interface.http = std::move(*aberta);
    // The callback refers to the unique_ptr inside Interface, so the Interface must not move or
    // end while events can still be emitted.
    e.app->definir_destino(
        [&http = interface.http](const std::string& evento, const std::string& carga) {
            http->emitir(evento, carga);
        });
    // The port is asked of the open bridge, because a requested port 0 leaves the choice to the
    // system. std::endl flushes, so a reader on a pipe gets the line at once.
    std::cout << linha_ponte(interface.http->porta(), interface.http->token()) << std::endl;
}

void abrir_janela(Interface& interface, const Estados& e, const Despachante& despachante,
                  const Contexto& contexto, const ConfiguracaoJanela& configuracao, int& argc,
                  char**& argv) {
    // Unlike gtk_init, this returns FALSE without a display instead of ending the process, so the
    // message can point to the bridge. It may also remove GTK's own options from argc and argv.
    if (!gtk_init_check(&argc, &argv)) {
        falhar("erro ao iniciar o Velkora Copy: não há tela; rode com " +
                   std::string(VARIAVEL_PONTE) + "=127.0.0.1:0 e abra o endereço mostrado",
               1);
    }
    // Registered under the interface's type rather than the GTK class, so that a lookup by the
    // interface finds it.
    e.app->registrar<integracao::AreaTransferencia>(std::make_shared<AreaTransferenciaGtk>());
    // Asked on the event loop, where the tray lives, from whichever thread asks.
    auto bandeja_alcancavel = [integracao = e.integracao] {
        bool alcancavel = false;
        // The answer stays false until configurar_app has set the icon, and also if the question
        // cannot be run on the loop.
        no_laco_e_aguardar(
            [&] { alcancavel = integracao->icone != nullptr && integracao->icone->alcancavel(); });
        return alcancavel;
    };
    interface.host = std::make_unique<HostJanela>(e.app, despachante, contexto, configuracao,
                                                  bandeja_alcancavel);
    // Setting the window here is what makes configurar_app start the fallback show later.
    e.principal->janela = interface.host->janela();
    e.principal->bandeja_alcancavel = bandeja_alcancavel;
    e.app->definir_destino(
        [&host = interface.host](const std::string& evento, const std::string& carga) {
            host->emitir(evento, carga);
        });
    interface.bandeja = std::make_unique<Bandeja>(contexto, [e](const std::string& id) {
        auto copias = e.app->estado<Copias>();
        tratar_menu_bandeja(*e.app, *e.principal, *e.integracao, id,
                            contar_copias_rodando(*copias));
    });
}

// An installed release asked for: it takes over this process once the
// instance is free, so that it starts as the first one.
void reiniciar_se_pedido(const Reinicio& reinicio, std::optional<ServidorInstancia>& servidor) {
    const auto programa = reinicio.pedido();
    if (!programa) return;
    // The install's own answer is still on its way to the page.
    for (int i = 0; i < 100 && g_main_context_iteration(nullptr, FALSE); ++i) {
    }
    // execl replaces the process without running destructors, so the instance has to be given up
    // by hand before it.
    servidor.reset();
    // Returns only on failure, with the reason in errno. The new program gets its own path as its
    // sole argument, so the sources on this start's command line are not copied again.
    execl(programa->c_str(), programa->c_str(), static_cast<char*>(nullptr));
    falhar("a versão nova não pôde ser iniciada: " + *programa + ": " + std::strerror(errno), 1);
}

}  // namespace

void executar_app(int argc, char** argv) {
    // Copied before GTK can edit argv; this copy is what the states and the instance handover
    // read.
    const std::vector<std::string> argumentos(argv, argv + argc);
    // Said by every start, the second included, whose sources go to the first.
    for (const auto& aviso : avisos_linha_comando(argumentos))
        std::cerr << "velkora-copy: " << aviso << std::endl;
    GMainLoop* laco = g_main_loop_new(nullptr, FALSE);
    const Estados e = registrar_estados(laco, argumentos);
    const Despachante despachante(tabela_comandos());

    const Contexto contexto = construir_contexto(tabela_paginas());
    const ConfiguracaoJanela* configuracao = contexto.janela("main");
    if (configuracao == nullptr) falhar("erro ao iniciar o Velkora Copy: janela main ausente", 1);
    // Read before the instance is settled, so a malformed VELKORA_PONTE ends this start before its
    // arguments are handed to a running one.
    const std::optional<std::uint16_t> porta = porta_da_ponte();

    std::optional<ServidorInstancia> servidor;
    servir_instancia(servidor, contexto, e, argumentos);
    auto reinicio = std::make_shared<Reinicio>();
    e.app->registrar(reinicio);
#ifdef VELKORA_GANCHOS_TESTE
    e.app->registrar(teste::servico_atualizador_teste(contexto));
#else
    e.app->registrar(servico_atualizador(contexto));
#endif

    Interface interface;
    if (porta) {
        abrir_ponte(interface, e, despachante, contexto, *porta);
    } else {
        abrir_janela(interface, e, despachante, contexto, *configuracao, argc, argv);
    }
    // Comes after the interface is open, because it reads the window pointer and the tray that
    // abrir_janela fills in.
    configurar_app(e.app, e.principal, *e.integracao, interface.bandeja.get());

    g_main_loop_run(laco);
    laco_encerrado();
    std::cout.flush();
    reiniciar_se_pedido(*reinicio, servidor);
    // The locals are not destroyed by std::exit, so `interface` and `servidor` still exist while
    // static destructors and exit handlers run.
    std::exit(e.app->codigo_saida());
}

}  // namespace velkora
