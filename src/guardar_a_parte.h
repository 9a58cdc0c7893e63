// A state file that cannot be read is kept beside its place under a new name
// before a fresh one is written, so that nothing in it is lost.
#pragma once

#include <string>

namespace velkora {

// Renames the file to a free name "<caminho>.ilegivel-<ms>" beside it. False
// when it could not be moved: the file must then not be replaced.
bool guardar_a_parte(const std::string& caminho);

}  // namespace velkora
