// Linux's own readings behind the volume interface: the mount table and the
// block devices behind its mounts, which the volume descriptions and the
// drives' presence are made from (and its tests look at).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "motor/win/volumes.h"

namespace motor {

// What is mounted at a root, to tell that the same volume is still there: the
// device number as the mount table gives it (major 0: no block device, as for
// tmpfs, overlay or network mounts).
struct Dispositivo {
    std::uint32_t maior = 0;
    std::uint32_t menor = 0;
    friend bool operator==(const Dispositivo&, const Dispositivo&) = default;
};

struct Montagem {
    // Canonical root text: the mount point as is, no trailing "/" except on "/".
    Caminho ponto;
    std::string sistema;  // file-system type: "ext4", "nfs4", "fuse.sshfs"...
    Dispositivo dispositivo;
    // What was mounted: "/dev/sda1", "servidor:/export", "//servidor/pasta", "tmpfs"...
    std::string origem = {};
    // The folder of the file system seen at the mount point: "/" for the whole
    // of it, another folder for a bind mount or a btrfs subvolume.
    std::string subarvore = "/";
    // The btrfs subvolume mounted (its "subvol=" option); empty elsewhere.
    std::string subvolume = {};
};

// One reading of the mount table, in the table's order (a later entry on the
// same mount point sits on top of the earlier one).
using TabelaMontagens = std::vector<Montagem>;

struct VolumesMontados::Dados {
    TabelaMontagens tabela;
};

// None when the mount table cannot be read.
std::optional<TabelaMontagens> ler_montagens();
// A run's starting volumes made of a given table.
VolumesMontados volumes_montados(TabelaMontagens tabela);

// The mount holding the path: the longest mount point that equals the path or
// is a whole-component prefix of it. A relative path is taken from the current
// folder; "." and repeated "/" are dropped and ".." climbs lexically (at a
// mount's root, ".." leaves the mount). The path need not exist. Null when
// nothing holds it (empty path, no "/" in the table).
const Montagem* montagem_de(const TabelaMontagens& tabela, const Caminho& caminho);

// RaizUnidade in the mount table's terms.
struct RaizSondagem {
    Caminho raiz;
    Dispositivo dispositivo;
    friend bool operator==(const RaizSondagem&, const RaizSondagem&) = default;
};

std::optional<RaizSondagem> raiz_sondagem(const TabelaMontagens& tabela, const Caminho& caminho);
// The same from the live table.
std::optional<RaizSondagem> raiz_sondagem(const Caminho& caminho);
bool unidade_presente(const RaizSondagem& raiz);

// What sysfs tells about a block device.
struct InfoBloco {
    // The device's folder relative to the sysfs root, e.g.
    // "devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1/nvme0n1p2".
    std::string caminho;
    // queue/rotational of the disk (a partition's parent); none when absent.
    std::optional<bool> rotacional;
    // The disk's removable flag (media that can leave the drive); none when absent.
    std::optional<bool> removivel;
};

// None when sysfs lists no block device under that number.
std::optional<InfoBloco> info_bloco(Dispositivo dispositivo);
// The block device behind a mount: the one under its number, else the one its
// source names (btrfs mounts carry an anonymous number of their own).
std::optional<InfoBloco> info_bloco(const Montagem& montagem);

}  // namespace motor
