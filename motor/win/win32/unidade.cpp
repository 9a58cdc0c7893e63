// Volume roots and drive kinds as Windows tells them: the volume path of the
// nearest existing ancestor, the drive type, and the storage queries of the
// volume's device.
#include "motor/unidade.h"

#include <windows.h>
#include <winioctl.h>

#include <array>
#include <cstring>

#include "motor/win/caminhos.h"
#include "motor/win/win.h"
#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

constexpr std::size_t BUFFER_CONSULTA = 1024;
constexpr BYTE BARRAMENTO_USB = 7;
constexpr BYTE BARRAMENTO_NVME = 17;

// Asks the volume's device for one property and returns the raw answer. The buffer starts zeroed,
// so whatever the device did not write reads as zero.
std::optional<std::array<std::uint8_t, BUFFER_CONSULTA>> consultar(HANDLE volume,
                                                                   STORAGE_PROPERTY_ID qual) {
    STORAGE_PROPERTY_QUERY pedido{};
    pedido.PropertyId = qual;
    pedido.QueryType = PropertyStandardQuery;
    std::array<std::uint8_t, BUFFER_CONSULTA> resposta{};
    DWORD escritos = 0;
    // Nine bytes is the least that reaches IncursSeekPenalty, which follows two four-byte fields
    // in its descriptor.
    if (!::DeviceIoControl(volume, IOCTL_STORAGE_QUERY_PROPERTY, &pedido, sizeof pedido,
                           resposta.data(), static_cast<DWORD>(resposta.size()), &escritos,
                           nullptr) ||
        escritos < 9) {
        return std::nullopt;
    }
    return resposta;
}

std::optional<BYTE> consultar_barramento(HANDLE volume) {
    const auto r = consultar(volume, StorageDeviceProperty);
    if (!r) return std::nullopt;
    STORAGE_DEVICE_DESCRIPTOR d{};
    // Copied rather than cast, because a byte array does not promise the alignment the structure
    // needs.
    std::memcpy(&d, r->data(), sizeof d);
    return static_cast<BYTE>(d.BusType);
}

std::optional<bool> consultar_penalidade(HANDLE volume) {
    const auto r = consultar(volume, StorageDeviceSeekPenaltyProperty);
    if (!r) return std::nullopt;
    DEVICE_SEEK_PENALTY_DESCRIPTOR d{};
    std::memcpy(&d, r->data(), sizeof d);
    return d.IncursSeekPenalty != FALSE;
}

}  // namespace

// A value outside the table gets the name of Desconhecido instead of reading past its end.
std::string_view nome_tipo_unidade(TipoUnidade tipo) {
    const auto indice = static_cast<std::size_t>(tipo);
    return NOMES_TIPO_UNIDADE[indice < NOMES_TIPO_UNIDADE.size()
                                  ? indice
                                  : static_cast<std::size_t>(TipoUnidade::Desconhecido)];
}

// Windows names no file-system type after the network: shares are told by
// their roots and drive types instead.
bool sistema_de_rede(std::string_view) {
    return false;
}

// Works for paths that do not exist yet: if only D:\a exists, D:\a\b\c is looked up through D:\a.
// The climb relies on pasta_pai giving an empty path at the top, which ends it with nullopt.
std::optional<Caminho> raiz_volume(const Caminho& caminho) {
    auto longo = caminho_longo(caminho);
    if (!longo) return std::nullopt;
    Caminho existente = *longo;
    while (!ler_informacao(existente, Links::seguir)) {
        existente = pasta_pai(existente);
        if (existente.empty()) return std::nullopt;
    }
    std::array<wchar_t, 1024> raiz{};
    if (!::GetVolumePathNameW(win32::para_utf16(existente).c_str(), raiz.data(),
                              static_cast<DWORD>(raiz.size()))) {
        return std::nullopt;
    }
    return win32::utf8_exibicao(raiz.data());
}

// Goes from the cheapest evidence to the dearest: the form of the root, the drive type, then the
// device's bus and seek penalty.
TipoUnidade tipo_unidade(const Caminho& caminho) {
    const std::optional<Caminho> raiz = raiz_volume(caminho);
    if (!raiz) return TipoUnidade::Desconhecido;
    if (raiz->starts_with(R"(\\?\UNC\)")) return TipoUnidade::Rede;
    if (raiz->starts_with(R"(\\)") && !raiz->starts_with(R"(\\?\)")) return TipoUnidade::Rede;
    const UINT tipo = ::GetDriveTypeW(win32::para_utf16(*raiz).c_str());
    if (tipo == DRIVE_REMOTE) return TipoUnidade::Rede;
    const bool removivel = tipo == DRIVE_REMOVABLE;
    // The answer when no device can be asked: a removable drive still counts as USB.
    const TipoUnidade sem_dispositivo = removivel ? TipoUnidade::USB : TipoUnidade::Desconhecido;

    std::string_view letra = *raiz;
    while (letra.starts_with(R"(\\?\)"))
        letra.remove_prefix(4);
    while (letra.ends_with('\\'))
        letra.remove_suffix(1);
    // A volume mounted on a folder has a root such as C:\dados\, with no letter to build a device
    // name from.
    if (letra.size() != 2 || letra[1] != ':') return sem_dispositivo;

    const std::wstring dispositivo = L"\\\\.\\" + win32::para_utf16(letra);
    // Zero access is enough for these queries and does not call for administrator rights.
    HANDLE volume = ::CreateFileW(dispositivo.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE) return sem_dispositivo;
    TipoUnidade resposta = TipoUnidade::Desconhecido;
    const std::optional<BYTE> barramento = consultar_barramento(volume);
    // An empty optional equals no bus value, so a failed query falls through to the seek penalty.
    if (barramento == BARRAMENTO_USB) {
        resposta = TipoUnidade::USB;
    } else if (barramento == BARRAMENTO_NVME) {
        resposta = TipoUnidade::NVMe;
    } else if (barramento && removivel) {
        resposta = TipoUnidade::USB;
    } else if (const auto penalidade = consultar_penalidade(volume)) {
        // A seek penalty means a spinning disk. If this query fails too, the kind stays
        // Desconhecido.
        resposta = *penalidade ? TipoUnidade::HDD : TipoUnidade::SSD;
    }
    ::CloseHandle(volume);
    return resposta;
}

}  // namespace motor
