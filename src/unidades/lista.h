// The list of drives the page shows: the mounted volumes a user would call
// drives, block-device file systems and network shares, each with its kind,
// label, file system, space, flags and serial number. Scanned afresh on every
// call.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "json/leitura.h"
#include "motor/tipos.h"
#include "motor/win/unidades.h"
#include "motor/win/win.h"

namespace velkora {

struct UnidadeDto {
    std::string raiz;  // the mount point, in the one root text every module compares
    std::string rotulo;
    std::string sistemaArquivos;
    std::string tipo;  // the TipoUnidade's name
    std::uint64_t total = 0;
    std::uint64_t livre = 0;
    bool removivel = false;
    bool rede = false;
    bool sistema = false;  // the volume holding "/"
    std::string serie;     // 8 upper-case hex digits
};

inline constexpr std::chrono::milliseconds PRAZO_SONDAGEM{2000};

// What the scan asks of each volume; tests stand fakes in. The probes are
// copied into each volume's thread, which may outlive the scan.
struct SondasUnidade {
    std::function<motor::Resposta<motor::EspacoVolume>(const motor::Caminho& raiz)> espaco =
        motor::espaco_volume;
    std::function<motor::IdentidadeVolume(const motor::Caminho& dispositivo)> identidade =
        motor::identidade_volume;
    // Every volume is asked at once, each on a thread of its own, and the scan
    // waits this long for the answers: a share whose server is gone is left out
    // rather than hang the list, its thread left to end whenever it does.
    std::chrono::milliseconds prazo = PRAZO_SONDAGEM;
};

// The drives in the byte order of their roots. Left out: pseudo file systems,
// loop devices and squashfs images, optical drives, bind mounts, a mount hidden
// under a later one on the same point, further mounts of a volume already
// listed, and volumes whose space cannot be read in time. Never fails.
std::vector<UnidadeDto> coletar_unidades(const SondasUnidade& sondas = {});

// The 32-bit serial of a volume from its libblkid UUID: the FAT and exFAT
// volume id as it is ("ABCD-1234"), the low half of NTFS's 64-bit serial (the
// part Windows shows), and any other UUID folded by XOR into 32 bits. Only the
// hex digits count. Without any, the file system's id from statfs.
std::uint32_t serie_volume(std::string_view uuid, std::uint32_t id_sistema);

// "00ABC123".
std::string texto_serie(std::uint32_t serie);

vjson::Documento unidade_como_json(const UnidadeDto& unidade);

}  // namespace velkora
