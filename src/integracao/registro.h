// Our stand-in for the registry of the desktop's entries: each change is one
// file written whole or taken away, inside the user's own folders.
#pragma once

#include <optional>
#include <string>

#include "integracao/entradas.h"

namespace velkora::integracao {

// Creates the entry's missing folders, writes it so that the desktop reads
// either the old file or the new one, and gives it its mode. The system's error
// text on failure. A file of the same name that the entry's mark does not claim
// as ours is left as it is, and nothing is written.
std::optional<std::string> gravar_entrada(const Entrada& entrada);

// Takes the file away. Nothing is reported: a file that is not there is gone
// already, and one that cannot go, or is not ours, stays as it was.
void remover_entrada(const Remocao& remocao);

}  // namespace velkora::integracao
