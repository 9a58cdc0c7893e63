// What the start-up reads of its own command line.
#pragma once

#include <string>
#include <vector>

namespace velkora {

// "--bandeja" among the options, exactly: start hidden in the tray.
bool iniciar_na_bandeja(const std::vector<std::string>& argumentos);

}  // namespace velkora
