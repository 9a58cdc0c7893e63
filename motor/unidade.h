// Which volume holds a path, and what kind of drive it is. Both answer for
// paths that do not exist yet and never fail: an undecided case gives none or
// Desconhecido.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "motor/tipos.h"

namespace motor {

// Indexed by the TipoUnidade value; the drive list shows these.
inline constexpr std::array<std::string_view, 6> NOMES_TIPO_UNIDADE = {
    "NVMe", "SSD", "HDD", "USB", "Rede", "Desconhecido"};

std::string_view nome_tipo_unidade(TipoUnidade tipo);

// The root of the volume holding the path, in the one root text every module
// compares (no trailing "/" except on "/", case kept); none when the system
// cannot tell.
std::optional<Caminho> raiz_volume(const Caminho& caminho);

// The kind of drive holding the path (descrever_volume, win/volumes.h).
TipoUnidade tipo_unidade(const Caminho& caminho);

}  // namespace motor
