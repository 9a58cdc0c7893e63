// What a copy request means to the engine: its options and the drives it uses.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "motor/tipos.h"
#include "pedido/pedido.h"

namespace velkora {

// "substituir" 1, "substituirSeMaisNovo" 2, "pular" 3, "manterAmbos" 4; any
// other text asks (0). Exact comparison.
motor::SeJaExistir interpretar_se_ja_existir(std::string_view texto);

// The engine's options for a request, with the values absent options stand for.
motor::Opcoes opcoes_do_pedido(const PedidoCopia& pedido);

// The drives of the origins and the destination: their mount points in
// display form, the one root text every module compares (never case-folded
// here), sorted by bytes, each once. A path whose root cannot be found adds none.
std::vector<std::string> raizes_do_pedido(const PedidoCopia& pedido);

}  // namespace velkora
