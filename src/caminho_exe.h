// The running program's own file, which the entries that start it name.
#pragma once

#include <optional>
#include <string>

namespace velkora {

// The program's file into `caminho`; the system's error text on failure.
std::optional<std::string> caminho_exe(std::string& caminho);

}  // namespace velkora
