// Clean-up of the temporary files that an ended process left while copying:
// before an interrupted copy is resumed or discarded, the folders that copy
// wrote to lose every ".vk<pid>-<n>.tmp" of another process. Files of this
// process belong to jobs still running here and stay.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "pedido/pedido.h"

namespace velkora {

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
void varrer_temporarios(const std::string& pasta, bool recursivo);

// The destination's own files, then the tree each origin made inside it.
void limpar_temporarios(PedidoCopia pedido);

// The same on a thread of its own that nobody waits for. When no thread can
// be started the clean-up is skipped: the orphans only wait for a later one.
void iniciar_limpeza(PedidoCopia pedido);

}  // namespace velkora
