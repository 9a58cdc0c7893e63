// Clean-up of the temporary files that an ended process left while copying:
// before an interrupted copy is resumed or discarded, the folders that copy
// wrote to lose every ".vk<pid>-<n>.tmp" of another process. Files of this
// process belong to jobs still running here and stay.
#pragma once

#include "motor/limpeza.h"
#include "pedido/pedido.h"

namespace velkora {

// The sweep itself is the engine's, which its driver uses too.
using motor::classificar_temporario;
using motor::NomeTemporario;
using motor::varrer_temporarios;

// The destination's own files, then the tree each origin made inside it.
void limpar_temporarios(PedidoCopia pedido);

// The same on a thread of its own that nobody waits for. When no thread can
// be started the clean-up is skipped: the orphans only wait for a later one.
void iniciar_limpeza(PedidoCopia pedido);

}  // namespace velkora
