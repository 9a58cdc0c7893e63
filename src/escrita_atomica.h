// Replacing a state file so that a crash at any moment leaves either the old
// content or the new one, never a torn file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "motor/win/erros.h"

// Writes `conteudo` to a new file beside `caminho` (mode `permissoes`, less the
// umask: state files keep 0600, a file the user exports asks 0666), flushes it,
// renames it over `caminho` and flushes the folder. On failure the old file is
// untouched, the temporary file is gone, and the failure's text is returned, in the
// program's own words (texto_erro_windows) as the page shows and translates them.
std::optional<std::string> escrever_atomico(const std::string& caminho, std::string_view conteudo,
                                            std::uint32_t permissoes = 0600);

// The same for a file that must be new: the whole content appears at `caminho`
// at once, and nothing already there is replaced. Gives the failure, one that
// ErroWindows::ja_existe() when `caminho` is taken.
std::optional<motor::ErroWindows> criar_atomico(const std::string& caminho,
                                                std::string_view conteudo);

// Whether `nome` is one of the temporary files these write beside their
// target (".<target>.<pid>-<n>.tmp"), which a reader of the folder must skip:
// it may be half written, or hold a copy of what is about to replace the target.
bool eh_temporario_atomico(std::string_view nome);
