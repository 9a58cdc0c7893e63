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

// Whether a file-system type is a network share's (nfs, cifs, sshfs...).
bool sistema_de_rede(std::string_view sistema);

// The mount point holding the path, in the one root text every module compares
// (no trailing "/" except on "/", case kept); none when the mount table cannot
// be read.
std::optional<Caminho> raiz_volume(const Caminho& caminho);

// Network file systems give Rede; otherwise the block device behind the mount
// decides: NVMe or USB by where it sits, then HDD or SSD by its rotational flag.
TipoUnidade tipo_unidade(const Caminho& caminho);

}  // namespace motor
