// The temporary files copies leave behind: a process that died while copying
// (a kill, a crash, a lost power) leaves its ".vk<pid>-<n>.tmp" files where it
// wrote. Anything that writes into a folder may sweep them first; a copy still
// running holds the lock of each of its own, which keeps them.
#pragma once

#include <cstdint>
#include <string_view>

#include "motor/tipos.h"

namespace motor {

enum class NomeTemporario {
    outro,           // not a temporary file's name
    deste_processo,  // ours: left alone
    orfao,           // another process's (also a process id above 32 bits)
};

NomeTemporario classificar_temporario(std::string_view nome, std::uint32_t processo_atual);

// Deletes the orphans in `pasta`, and in its sub-folders when `recursivo`.
// Links are never followed nor deleted, folders never deleted, sub-folders
// on another file system never entered, and a file whose lock is held (a copy
// of another process still writing it) is left alone. Failures are ignored.
void varrer_temporarios(const Caminho& pasta, bool recursivo);

}  // namespace motor
