// What the build compiles into the program from config/: the configuration text
// and the program's own icon (PNG).
#pragma once

#include <span>
#include <string_view>

namespace velkora {

std::string_view texto_configuracao();
std::span<const unsigned char> icone_padrao_png();

}  // namespace velkora
