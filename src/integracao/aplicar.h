// The page's integration switches put into effect: the tray's words and icon,
// the close rule's tray option, the file managers' entries and the start with
// the session.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "caminho_exe.h"
#include "integracao/estado.h"
#include "integracao/textos.h"

namespace velkora::integracao {

struct Integracao {
    bool menu = false;                // the file managers' entries
    bool bandeja = false;             // the tray icon, and closing hides the window
    bool iniciar_com_sessao = false;  // started hidden in the tray when the user logs in
    Idioma idioma = Idioma::portugues;
};

// Where the program's own file is, resolved through links; the error text when
// it cannot be told. What the entries name is found from it (caminho_lancador).
using LerCaminhoExe = std::function<std::optional<std::string>(std::string& caminho)>;

// In this order: the tray's texts, the tray option, the icon shown or removed;
// then the entries, added (the first failure ends the call: nothing after it
// is written, the start with the session included) or removed (failures
// ignored); then the start with the session, added (its failure is the result)
// or removed (ignored). The program's icon, which the entries name, is
// installed once they are written. Gives the error text; whatever ran before it
// stays.
// Runs on the event loop, where the tray is touched.
std::optional<std::string> aplicar(EstadoIntegracao& estado, const Integracao& pedido,
                                   const LerCaminhoExe& ler_caminho_exe = caminho_exe);

}  // namespace velkora::integracao
