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
#include <memory>
#include <optional>
#include <string>
#include <utility>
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

// The volumes mounted at one moment, taken at a run's start while its drives
// are there: once a drive is gone, the live table would place its paths on
// the volume below it. Opaque above the layer (Linux keeps one reading of
// its mount table behind it). Copies share the reading.
class VolumesMontados {
  public:
    struct Dados;
    explicit VolumesMontados(std::shared_ptr<const Dados> dados) : dados_(std::move(dados)) {}
    // None when the volume table cannot be read.
    static std::optional<VolumesMontados> ler();
    const Dados& dados() const { return *dados_; }

  private:
    std::shared_ptr<const Dados> dados_;
};

// The root whose loss would explain a failure on a path, with what was
// mounted there when the root was taken.
struct RaizUnidade {
    Caminho raiz;  // as DescricaoVolume::raiz
    // What was mounted at the root, only ever compared (Linux: the device
    // number; Windows: the volume's serial number).
    std::uint64_t volume = 0;
    friend bool operator==(const RaizUnidade&, const RaizUnidade&) = default;
};

// The root from the volumes a run began with, so that a lost drive still
// gives its own root.
std::optional<RaizUnidade> raiz_unidade(const VolumesMontados& volumes, const Caminho& caminho);
// The same from the live table.
std::optional<RaizUnidade> raiz_unidade(const Caminho& caminho);

// Whether the drive of a root is there, from the live table: the root still
// holds the same volume (on Linux, a block device that has not left sysfs
// either: an unplugged disk leaves while its mount lingers). A mount point
// answers metadata queries even when unmounted, so stat is no test. When the
// table cannot be read nothing is known to be lost: the answer is true, so a
// real failure is reported rather than waited on.
bool unidade_presente(const RaizUnidade& raiz);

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
