/*
 * Reads a volume's size and free space, and the type, UUID and label of the file system on a block
 * device. The identity comes from udev's database first, and from the device's own superblock
 * through libblkid when udev has no file-system type for it. Failures there leave the fields of
 * IdentidadeVolume as they were, so callers must accept an empty identity. Only the space query
 * reports an errno.
 */
#include <blkid/blkid.h>
#include <libudev.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "motor/win/unidades.h"

namespace motor {
namespace {

using Udev = std::unique_ptr<udev, decltype(&udev_unref)>;
using DispositivoUdev = std::unique_ptr<udev_device, decltype(&udev_device_unref)>;
using Sonda = std::unique_ptr<blkid_struct_probe, decltype(&blkid_free_probe)>;

int valor_hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// udev writes unsafe label bytes as \xHH.
std::string decodificar_udev(std::string_view texto) {
    std::string saida;
    for (std::size_t i = 0; i < texto.size(); ++i) {
        // The sequence needs four characters, so i + 3 must still be an index. In "A\x20B" the
        // digits 2 and 0 give 2 * 16 + 0 = 32, a space; an incomplete or non-hex sequence is
        // copied as it stands.
        if (texto[i] == '\\' && i + 3 < texto.size() && texto[i + 1] == 'x') {
            const int alto = valor_hex(texto[i + 2]);
            const int baixo = valor_hex(texto[i + 3]);
            if (alto >= 0 && baixo >= 0) {
                saida.push_back(static_cast<char>(alto * 16 + baixo));
                i += 3;
                continue;
            }
        }
        saida.push_back(texto[i]);
    }
    return saida;
}

std::string propriedade(udev_device* d, const char* nome) {
    const char* v = udev_device_get_property_value(d, nome);
    return v == nullptr ? std::string() : std::string(v);
}

bool pela_udev(dev_t numero, IdentidadeVolume& identidade) {
    const Udev u(udev_new(), &udev_unref);
    if (!u) return false;
    const DispositivoUdev d(udev_device_new_from_devnum(u.get(), 'b', numero), &udev_device_unref);
    if (!d) return false;
    identidade.sistema = propriedade(d.get(), "ID_FS_TYPE");
    // Without a type the other properties are not read, and false sends identidade_volume on to
    // the superblock.
    if (identidade.sistema.empty()) return false;
    identidade.uuid = propriedade(d.get(), "ID_FS_UUID");
    identidade.rotulo = decodificar_udev(propriedade(d.get(), "ID_FS_LABEL_ENC"));
    return true;
}

std::string valor_sonda(blkid_probe sonda, const char* nome) {
    const char* v = nullptr;
    std::size_t n = 0;
    if (blkid_probe_lookup_value(sonda, nome, &v, &n) != 0 || v == nullptr) return {};
    // The length counts the final NUL.
    return std::string(v, n > 0 ? n - 1 : 0);
}

void pelo_superbloco(const Caminho& dispositivo, IdentidadeVolume& identidade) {
    const Sonda sonda(blkid_new_probe_from_filename(dispositivo.c_str()), &blkid_free_probe);
    if (!sonda) return;
    blkid_probe_enable_superblocks(sonda.get(), 1);
    // The flags choose which values are collected, so they have to be set before the probe runs.
    blkid_probe_set_superblocks_flags(sonda.get(),
                                      BLKID_SUBLKS_LABEL | BLKID_SUBLKS_UUID | BLKID_SUBLKS_TYPE);
    // Only 0 means one clear result. Nothing found, an ambiguous set of signatures and an error
    // all leave the identity untouched.
    if (blkid_do_safeprobe(sonda.get()) != 0) return;
    identidade.rotulo = valor_sonda(sonda.get(), "LABEL");
    identidade.uuid = valor_sonda(sonda.get(), "UUID");
    identidade.sistema = valor_sonda(sonda.get(), "TYPE");
}

}  // namespace

Resposta<EspacoVolume> espaco_volume(const Caminho& caminho) {
    struct statfs s {};
    int r = 0;
    do {
        r = ::statfs(caminho.c_str(), &s);
    } while (r != 0 && errno == EINTR);
    if (r != 0) return ErroWindows{errno};
    // Block counts are in units of f_frsize, with f_bsize standing in when that is 0: 1000 blocks
    // of 4096 bytes make 4096000. Both factors are widened to 64 bits before multiplying.
    const auto unidade = static_cast<std::uint64_t>(s.f_frsize != 0 ? s.f_frsize : s.f_bsize);
    return EspacoVolume{static_cast<std::uint64_t>(s.f_blocks) * unidade,
                        static_cast<std::uint64_t>(s.f_bavail) * unidade,
                        static_cast<std::uint32_t>(s.f_fsid.__val[0]) ^
                            static_cast<std::uint32_t>(s.f_fsid.__val[1])};
}

IdentidadeVolume identidade_volume(const Caminho& dispositivo) {
    IdentidadeVolume identidade;
    struct stat info {};
    // stat follows links, so a symbolic link to a device node works as well. The lookup then uses
    // st_rdev, the device the node stands for, not st_dev, the file system holding the node.
    if (::stat(dispositivo.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) return identidade;
    if (!pela_udev(info.st_rdev, identidade)) pelo_superbloco(dispositivo, identidade);
    return identidade;
}

Caminho pasta_temporaria() {
    const char* tmpdir = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    if (tmpdir != nullptr && *tmpdir != '\0') return tmpdir;
    return "/tmp";
}

}  // namespace motor
