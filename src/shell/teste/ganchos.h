// Hooks of the test program only (velkora-copy-teste, built with
// VELKORA_GANCHOS_TESTE): nothing here is compiled into the user's program.
//
// VELKORA_DIALOGOS names a file of queued answers for the open and save
// dialogs, one JSON value a line (a path, a list of paths, or null); each
// dialog takes the first line and leaves the rest. An empty or missing queue
// answers null, as a cancelled dialog does. Every request is appended, as one
// JSON line, to the same name followed by ".pedidos".
//
// VELKORA_ATUALIZACAO_ENDERECO, _CHAVE, _CA and _RAIZ replace the updater's
// manifest address, public key, trusted authority and install folder.
//
// VELKORA_ROTEIRO names a script that runs in the window's page once each
// load has finished, so a test can drive the real window; the window's title
// then follows the page's, which is how the script tells the test where it is.
//
// VELKORA_ENERGIA_REGISTRO names the file to which the power action appends
// "suspender" or "desligar", one a line, in place of carrying it out.
#pragma once

#include <memory>
#include <string_view>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "app/comando.h"
#include "lib/servico_atualizador.h"

namespace velkora::teste {

inline constexpr std::string_view VARIAVEL_DIALOGOS = "VELKORA_DIALOGOS";
inline constexpr std::string_view VARIAVEL_ENERGIA = "VELKORA_ENERGIA_REGISTRO";
inline constexpr std::string_view VARIAVEL_ROTEIRO = "VELKORA_ROTEIRO";

// The program's updater with the settings the environment replaces.
std::shared_ptr<ServicoAtualizador> servico_atualizador_teste(const Contexto& contexto);

// The queued answer for a dialog of `comando` ("open" or "save").
Resposta dialogo_da_fila(std::string_view comando, const vjson::Valor& argumentos);

void instalar_roteiro(WebKitUserContentManager* conteudo, WebKitWebView* vista, GtkWindow* janela);

}  // namespace velkora::teste
