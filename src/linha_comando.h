// The program's command line as a start and a second start read it: its options
// run up to "--", which ends them; whatever follows is a batch's sources, taken
// as they are written however they look. The file managers' entries put their
// selection there, so that no file's name can pass for an option.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velkora {

inline constexpr std::string_view FIM_OPCOES = "--";

// The arguments that can be options: those before the first "--".
std::span<const std::string> opcoes_linha_comando(const std::vector<std::string>& argumentos);

// The path a local "file:" address names ("file:///…" or "file://localhost/…",
// its %XX escapes undone); nothing for anything else.
std::optional<std::string> caminho_de_uri(std::string_view uri);

}  // namespace velkora
