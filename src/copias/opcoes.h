// What a copy request means to the engine: its options and the drives it uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "motor/tipos.h"
#include "pedido/pedido.h"

namespace velkora {

// The policy its name spells (motor::NOMES_SE_JA_EXISTIR); any other text asks.
// Exact comparison.
motor::SeJaExistir interpretar_se_ja_existir(std::string_view texto);

inline constexpr const char* SEM_ORIGEM = "nenhuma origem escolhida";
inline constexpr const char* ORIGEM_VAZIA = "uma das origens está vazia";
inline constexpr const char* ORIGEM_RELATIVA = "as origens precisam ser caminhos absolutos";
inline constexpr const char* SEM_DESTINO = "nenhum destino escolhido";
inline constexpr const char* DESTINO_RELATIVO = "o destino precisa ser um caminho absoluto";

// Why no copy can start from the request's paths, in this order: no origin, an
// empty or a relative origin, an empty or a relative destination. A relative
// path would be taken from the program's working folder, which the user never
// chose. None when the paths can be used.
std::optional<std::string> recusa_dos_caminhos(const PedidoCopia& pedido);

// The engine's options for a request, with the values absent options stand for.
motor::Opcoes opcoes_do_pedido(const PedidoCopia& pedido);

// The drives of the origins and the destination: their mount points in
// display form, the one root text every module compares (never case-folded
// here), sorted by bytes, each once. A path whose root cannot be found adds none.
std::vector<std::string> raizes_do_pedido(const PedidoCopia& pedido);

}  // namespace velkora
