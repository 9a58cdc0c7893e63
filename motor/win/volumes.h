// The system's view of volumes: the volume that holds a path by its root, the
// kind of drive and the bus behind it, the volumes a user would call drives,
// and whether a drive that held a path is still there. Every other module asks
// its volume questions through here.
//
// Linux: the mount table comes from mountinfo (libmount) and device facts from
// sysfs (posix/volumes_linux.h); both locations can be pointed at fixture
// trees. Windows: GetVolumePathNameW, GetDriveTypeW, GetVolumeInformationW and
// the storage property queries. Paths are matched lexically (never resolved
// through links), so a path reached through a symbolic link to another volume
// counts as lying on the link's volume.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "motor/tipos.h"

namespace motor {

// The bus a drive hangs on, as far as it decides the drive's kind.
enum class Barramento : std::uint8_t { desconhecido, nvme, usb, outro };

// One volume in the terms every platform answers.
struct DescricaoVolume {
    // The one root text every module compares: the mount point as is, no
    // trailing "/" except on "/" (a drive's or share's root on Windows).
    Caminho raiz;
    std::string sistema;  // the file system's type: "ext4", "nfs4", "NTFS"...
    TipoUnidade tipo = TipoUnidade::Desconhecido;
    Barramento barramento = Barramento::desconhecido;
    bool rede = false;        // a network share or network drive
    bool removivel = false;   // media that can leave the drive
    bool do_sistema = false;  // the volume the system runs from ("/"; the Windows folder's)
    // What identidade_volume (unidades.h) reads: the block device
    // ("/dev/sda1"), the volume's own name on Windows; a share's source.
    Caminho dispositivo;
};

// The volume holding a path, which need not exist yet. The kind: a network
// share gives Rede; otherwise the bus decides NVMe or USB, then a seek penalty
// (a rotating disk) HDD and none SSD; undecided, Desconhecido. None when the
// system cannot tell (the volume table unreadable, nothing holding the path).
std::optional<DescricaoVolume> descrever_volume(const Caminho& caminho);

// The volumes a user would call drives, block devices' file systems and
// network shares, one entry each, in no set order. Linux leaves out pseudo
// file systems, loop devices and squashfs images, optical drives, bind mounts,
// a mount hidden under a later one on the same point, and further mounts of a
// volume already listed. Empty when the volume table cannot be read.
std::vector<DescricaoVolume> listar_volumes();

// What is mounted at a root, to tell that the same volume is still there.
// Linux: the device number as the mount table gives it (major 0: no block
// device, as for tmpfs, overlay or network mounts); Windows: the volume's
// serial number in `menor`.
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

// One reading of the volume table, in the table's order (a later entry on the
// same mount point sits on top of the earlier one). A run takes one at its
// start, while its drives are there.
using TabelaMontagens = std::vector<Montagem>;

// None when the mount table cannot be read.
std::optional<TabelaMontagens> ler_montagens();

// The mount holding the path: the longest mount point that equals the path or
// is a whole-component prefix of it. A relative path is taken from the current
// folder; "." and repeated "/" are dropped and ".." climbs lexically (at a
// mount's root, ".." leaves the mount). The path need not exist. Null when
// nothing holds it (empty path, no "/" in the table).
const Montagem* montagem_de(const TabelaMontagens& tabela, const Caminho& caminho);

// The root whose loss would explain a failure on a path, with the device that
// was mounted there when the root was taken.
struct RaizSondagem {
    Caminho raiz;
    Dispositivo dispositivo;
    friend bool operator==(const RaizSondagem&, const RaizSondagem&) = default;
};

// Take the root while the drive is there (a table read at the start of a run):
// once a drive is unmounted, the live table places its paths on the mount below.
std::optional<RaizSondagem> raiz_sondagem(const TabelaMontagens& tabela, const Caminho& caminho);
// The same from the live table.
std::optional<RaizSondagem> raiz_sondagem(const Caminho& caminho);

// Whether the drive of a probe root is there, from the live table: the root is
// still a mount point with the same device on top, and a block device has not
// left sysfs (an unplugged disk leaves while its mount lingers). A mount point
// answers metadata queries even when unmounted, so stat is no test. When the
// mount table cannot be read nothing is known to be lost: the answer is true,
// so a real failure is reported rather than waited on.
bool unidade_presente(const RaizSondagem& raiz);

struct RaizesSistema {
    std::string mountinfo = "/proc/self/mountinfo";
    std::string sysfs = "/sys";
};

// Points every later reading at other locations; RaizesSistema{} restores the
// system's. For tests only. Safe against concurrent readers. On Windows the
// mount table alone stands in, for every volume question: its mount points
// (in the platform's paths) are the volumes, of no known kind but a network
// file system's.
void definir_raizes_sistema(RaizesSistema raizes);

}  // namespace motor
