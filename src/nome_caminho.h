// The name a path ends in, as the page and the clean-up read it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velkora {

// The last component, a trailing separator and "." components left out; none when
// the path ends at a root, in "..", or has no component at all.
std::optional<std::string> ultimo_nome(std::string_view caminho);

}  // namespace velkora
