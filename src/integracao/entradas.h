// The files through which the desktop offers the program: the file managers'
// entries for copying and moving the selected items (a Nautilus script, a Nemo
// action, a KDE service menu) and the entry that starts it with the session.
// Each starts the program by its absolute path with the selection after the
// end of the options ("--"), one argument per item (Nemo's as file addresses);
// no selected name is ever put into a command line of ours.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "integracao/textos.h"

namespace velkora::integracao {

// Where the user's own desktop files live.
struct PastasUsuario {
    std::string dados;   // $XDG_DATA_HOME, else ~/.local/share
    std::string config;  // $XDG_CONFIG_HOME, else ~/.config
};

// From the environment; a relative XDG value does not count, as the XDG rules
// say. The error text when a folder has neither its variable nor a home folder.
std::optional<std::string> pastas_usuario(PastasUsuario& pastas);

// One file of ours that the desktop reads.
struct Entrada {
    std::string caminho;
    std::string conteudo;
    unsigned modo;
    // When not empty, a file already at `caminho` is replaced only when it
    // begins with this: one that does not is someone else's and stays.
    std::string_view marca{};
};

// The first two lines of every script of ours. Nautilus names a script by its
// label, so a file of such a name is ours only when it begins with them.
inline constexpr std::string_view MARCA_SCRIPT = "#!/bin/sh\n# com.quorvex.velkoracopy\n";

// The file-manager entries in the order they are written: the Nautilus script,
// the Nemo action and the KDE service menu, each for copying, then for moving.
std::vector<Entrada> entradas_menu(const PastasUsuario& pastas, const Textos& textos,
                                   std::string_view exe);

// An entry to take away, only when it begins with `marca` (when not empty).
struct Remocao {
    std::string caminho;
    std::string_view marca;
};

// Every file that `entradas_menu` writes in any language, in the same order.
std::vector<Remocao> remocoes_menu(const PastasUsuario& pastas);

// The entry that starts the program hidden in the tray with the session.
Entrada entrada_inicio(const PastasUsuario& pastas, std::string_view exe);

}  // namespace velkora::integracao
