// Making a folder together with its missing parents.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace velkora {

// mkdir -p, each folder it makes getting `modo` (less the umask); the system's
// error text when the path cannot end in a folder, a file in the way included.
std::optional<std::string> criar_pastas(const std::string& caminho, mode_t modo);

}  // namespace velkora
