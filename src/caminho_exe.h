// The running program's own file, which the entries that start it name.
#pragma once

#include <optional>
#include <string>

namespace velkora {

// The program's file into `caminho`, resolved through links; the system's
// error text on failure.
std::optional<std::string> caminho_exe(std::string& caminho);

// The folder of the updater's layout that `programa` (a resolved path) runs
// from: `<raiz>` when it lies in `<raiz>/versoes/<versão>/` and the link
// `<raiz>/atual` leads there; nothing otherwise.
std::optional<std::string> raiz_instalacao(const std::string& programa);

// What entries and launchers name to start `programa`: in the updater's layout
// `<raiz>/atual/<nome>`, so that they start whichever release is current after
// an update; elsewhere `programa` itself.
std::string caminho_lancador(const std::string& programa);

}  // namespace velkora
