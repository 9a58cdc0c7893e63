// Linux's own readings of the block devices behind its mounts, which the
// volume descriptions are made from (and its tests look at).
#pragma once

#include <optional>
#include <string>

#include "motor/win/volumes.h"

namespace motor {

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
