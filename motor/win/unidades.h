// What the system tells about a mounted volume beyond the mount table: its
// space, its label, identifier and file-system name, and the folder for
// temporary files. The drive list and the speed test ask here.
//
// Linux: statfs for the space, the udev database and then libblkid for the
// volume's own facts.
#pragma once

#include <cstdint>
#include <string>

#include "motor/tipos.h"
#include "motor/win/win.h"

namespace motor {

struct EspacoVolume {
    std::uint64_t total = 0;
    // Free to the calling user (reserved blocks and quotas applied).
    std::uint64_t livre = 0;
    // The file system's own id (statfs f_fsid), its two words XORed; 0 when it
    // keeps none. CIFS puts the share's volume serial number here.
    std::uint32_t id = 0;
};

// statfs of a path on the volume. Blocks as long as the file system does: on
// a network share whose server is gone, that can be for good.
Resposta<EspacoVolume> espaco_volume(const Caminho& caminho);

struct IdentidadeVolume {
    std::string rotulo;   // as stored, which need not be UTF-8
    std::string uuid;     // as libblkid writes it: "ABCD-1234" for FAT, 32 hex digits for ext4
    std::string sistema;  // "ext4", "vfat", "ntfs", "exfat"...
};

// The volume on a block device ("/dev/sda1"): from the udev database, which
// any user may read, else by probing the device's superblock (which needs
// read access to the device). Empty fields when neither knows.
IdentidadeVolume identidade_volume(const Caminho& dispositivo);

// The folder for temporary files: TMPDIR when set, else /tmp.
Caminho pasta_temporaria();

}  // namespace motor
