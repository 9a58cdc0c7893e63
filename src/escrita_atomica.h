// Replacing a state file so that a crash at any moment leaves either the old
// content or the new one, never a torn file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// Writes `conteudo` to a new file beside `caminho` (mode 0600), flushes it,
// renames it over `caminho` and flushes the folder. On failure the old file is
// untouched, the temporary file is gone, and the system's error text is returned.
std::optional<std::string> escrever_atomico(const std::string& caminho, std::string_view conteudo);

// The same for a file that must be new: the whole content appears at `caminho`
// at once, and nothing already there is replaced. Gives the errno on failure,
// EEXIST when `caminho` is taken.
std::optional<int> criar_atomico(const std::string& caminho, std::string_view conteudo);
