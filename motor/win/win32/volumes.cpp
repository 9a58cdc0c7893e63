// The volumes Windows has mounted: the volume path of a path's nearest existing
// ancestor, its drive type and the storage queries of its device; one table
// entry per drive letter, and probe roots taken from the path's own form and
// told apart by the volume serial number. A test can stand a mount table in
// the Linux form for all of it (definir_raizes_sistema), so that its volumes
// are folders that come and go.
#include "motor/win/volumes.h"

#include <windows.h>

#include <winioctl.h>

#include <array>
#include <cstring>
#include <mutex>
#include <sstream>

#include "motor/win/caminhos.h"
#include "motor/win/win.h"
#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

std::optional<std::uint32_t> serie(const Caminho& raiz) {
    DWORD numero = 0;
    if (!::GetVolumeInformationW(win32::para_utf16(raiz).c_str(), nullptr, 0, &numero, nullptr,
                                 nullptr, nullptr, 0)) {
        return std::nullopt;
    }
    return numero;
}

char maiuscula(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `raiz` (ending in "\") is the start of `caminho`, ASCII case aside.
bool comeca_com(std::string_view caminho, std::string_view raiz) {
    if (caminho.size() < raiz.size()) {
        return caminho.size() + 1 == raiz.size() && raiz.back() == '\\' &&
               comeca_com(std::string(caminho) + '\\', raiz);
    }
    for (std::size_t i = 0; i < raiz.size(); ++i)
        if (maiuscula(caminho[i]) != maiuscula(raiz[i])) return false;
    return true;
}

// \\?\D:\ for a path on a drive letter, \\?\UNC\srv\pub\ for one on a share.
std::optional<Caminho> raiz_lexica(const Caminho& caminho) {
    std::string_view c = caminho;
    if (c.starts_with(R"(\\?\UNC\)")) {
        const std::size_t servidor = c.find('\\', 8);
        if (servidor == std::string_view::npos || servidor + 1 >= c.size()) return std::nullopt;
        const std::size_t pasta = c.find('\\', servidor + 1);
        return Caminho(c.substr(0, pasta == std::string_view::npos ? c.size() : pasta)) + '\\';
    }
    if (c.starts_with(R"(\\?\)")) c.remove_prefix(4);
    if (c.size() < 2 || c[1] != ':') return std::nullopt;
    return Caminho(R"(\\?\)") + c[0] + R"(:\)";
}

constexpr std::size_t BUFFER_CONSULTA = 1024;
constexpr BYTE BARRAMENTO_USB = 7;
constexpr BYTE BARRAMENTO_NVME = 17;

std::optional<std::array<std::uint8_t, BUFFER_CONSULTA>> consultar(HANDLE volume,
                                                                   STORAGE_PROPERTY_ID qual) {
    STORAGE_PROPERTY_QUERY pedido{};
    pedido.PropertyId = qual;
    pedido.QueryType = PropertyStandardQuery;
    std::array<std::uint8_t, BUFFER_CONSULTA> resposta{};
    DWORD escritos = 0;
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

std::string sistema_de(const Caminho& raiz) {
    std::array<wchar_t, MAX_PATH + 1> nome{};
    if (!::GetVolumeInformationW(win32::para_utf16(raiz).c_str(), nullptr, 0, nullptr, nullptr,
                                 nullptr, nome.data(), static_cast<DWORD>(nome.size()))) {
        return {};
    }
    return win32::utf8_exibicao(nome.data());
}

// The root of the volume holding the path: GetVolumePathNameW on its nearest
// existing ancestor.
std::optional<Caminho> raiz_de(const Caminho& caminho) {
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

// "E:" of \\?\E:\ or E:\; empty for any other root.
std::string letra_de(std::string_view raiz) {
    while (raiz.starts_with(R"(\\?\)"))
        raiz.remove_prefix(4);
    while (raiz.ends_with('\\'))
        raiz.remove_suffix(1);
    if (raiz.size() != 2 || raiz[1] != ':') return {};
    return std::string(raiz);
}

bool mesma_letra(std::string_view a, std::string_view b) {
    return !a.empty() && a.size() == b.size() && maiuscula(a[0]) == maiuscula(b[0]);
}

// The kind from the root: shares and network drives, then the device's bus
// and seek penalty.
DescricaoVolume descrever_raiz(const Caminho& raiz) {
    DescricaoVolume d;
    d.raiz = raiz;
    d.dispositivo = raiz;
    d.sistema = sistema_de(raiz);
    std::array<wchar_t, MAX_PATH + 1> windows{};
    if (::GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size())) > 0) {
        d.do_sistema = mesma_letra(letra_de(raiz),
                                   letra_de(win32::utf8_exibicao(windows.data()).substr(0, 3)));
    }
    if (raiz.starts_with(R"(\\?\UNC\)") ||
        (raiz.starts_with(R"(\\)") && !raiz.starts_with(R"(\\?\)"))) {
        d.rede = true;
        d.tipo = TipoUnidade::Rede;
        return d;
    }
    const UINT tipo = ::GetDriveTypeW(win32::para_utf16(raiz).c_str());
    if (tipo == DRIVE_REMOTE) {
        d.rede = true;
        d.tipo = TipoUnidade::Rede;
        return d;
    }
    d.removivel = tipo == DRIVE_REMOVABLE;
    const TipoUnidade sem_dispositivo = d.removivel ? TipoUnidade::USB : TipoUnidade::Desconhecido;
    const std::string letra = letra_de(raiz);
    if (letra.empty()) {
        d.tipo = sem_dispositivo;
        return d;
    }
    const std::wstring dispositivo = L"\\\\.\\" + win32::para_utf16(letra);
    HANDLE volume = ::CreateFileW(dispositivo.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
    if (volume == INVALID_HANDLE_VALUE) {
        d.tipo = sem_dispositivo;
        return d;
    }
    const std::optional<BYTE> barramento = consultar_barramento(volume);
    if (barramento == BARRAMENTO_USB) {
        d.barramento = Barramento::usb;
        d.tipo = TipoUnidade::USB;
    } else if (barramento == BARRAMENTO_NVME) {
        d.barramento = Barramento::nvme;
        d.tipo = TipoUnidade::NVMe;
    } else if (barramento && d.removivel) {
        d.barramento = Barramento::outro;
        d.tipo = TipoUnidade::USB;
    } else {
        if (barramento) d.barramento = Barramento::outro;
        const auto penalidade = consultar_penalidade(volume);
        d.tipo = !penalidade ? TipoUnidade::Desconhecido
                             : (*penalidade ? TipoUnidade::HDD : TipoUnidade::SSD);
    }
    ::CloseHandle(volume);
    return d;
}

// The mount table a test stands for the system's, if one is set.
std::mutex mutex_ficticia;
std::optional<std::string> tabela_ficticia;

std::optional<std::string> arquivo_ficticio() {
    std::lock_guard trava(mutex_ficticia);
    return tabela_ficticia;
}

// A mountinfo field with the kernel's four escapes undone.
std::string sem_escapes(std::string_view campo) {
    static constexpr std::array<std::pair<std::string_view, char>, 4> ESCAPES = {
        {{R"(\040)", ' '}, {R"(\011)", '\t'}, {R"(\012)", '\n'}, {R"(\134)", '\\'}}};
    std::string saida;
    for (std::size_t i = 0; i < campo.size(); ++i) {
        bool trocado = false;
        for (const auto& [escape, c] : ESCAPES) {
            if (campo.substr(i).starts_with(escape)) {
                saida += c;
                i += escape.size() - 1;
                trocado = true;
                break;
            }
        }
        if (!trocado) saida += campo[i];
    }
    return saida;
}

// "36 1 0:50 / C:\x\A rw shared:1 - ext4 /dev/x rw": the mount point in long
// form; lines that are not one are left out.
std::optional<Montagem> linha_ficticia(const std::string& linha) {
    std::istringstream campos(linha);
    std::string id, pai, numeros, subarvore, ponto, campo;
    if (!(campos >> id >> pai >> numeros >> subarvore >> ponto)) return std::nullopt;
    while (campos >> campo && campo != "-") {
    }
    std::string sistema, origem;
    if (campo != "-" || !(campos >> sistema >> origem)) return std::nullopt;
    const std::size_t dois_pontos = numeros.find(':');
    if (dois_pontos == std::string::npos) return std::nullopt;
    auto longo = caminho_longo(sem_escapes(ponto));
    if (!longo) return std::nullopt;
    Montagem m;
    m.ponto = std::move(*longo);
    m.sistema = sistema;
    m.origem = sem_escapes(origem);
    m.subarvore = sem_escapes(subarvore);
    try {
        m.dispositivo = {static_cast<std::uint32_t>(std::stoul(numeros.substr(0, dois_pontos))),
                         static_cast<std::uint32_t>(std::stoul(numeros.substr(dois_pontos + 1)))};
    } catch (const std::exception&) {
        return std::nullopt;
    }
    return m;
}

// Read with every sharing allowed, so that a test may replace the table
// (a rename over it) while a reader has it open.
std::optional<TabelaMontagens> ler_ficticia(const std::string& arquivo) {
    HANDLE h = ::CreateFileW(win32::para_utf16(arquivo).c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string texto;
    std::array<char, 4096> bloco{};
    bool lido = false;
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(h, bloco.data(), static_cast<DWORD>(bloco.size()), &n, nullptr)) break;
        if (n == 0) {
            lido = true;
            break;
        }
        texto.append(bloco.data(), n);
    }
    ::CloseHandle(h);
    if (!lido) return std::nullopt;
    TabelaMontagens tabela;
    std::istringstream entrada(texto);
    for (std::string linha; std::getline(entrada, linha);) {
        if (linha.ends_with('\r')) linha.pop_back();  // written in text mode
        if (auto m = linha_ficticia(linha)) tabela.push_back(std::move(*m));
    }
    return tabela;
}

bool de_rede(std::string_view sistema) {
    for (std::string_view s : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs"})
        if (sistema == s) return true;
    return false;
}

// A volume of a test's table: what the table says, nothing of a device.
DescricaoVolume descrever_ficticia(const Montagem& m) {
    DescricaoVolume d;
    d.raiz = m.ponto;
    d.sistema = m.sistema;
    d.rede = de_rede(m.sistema);
    d.tipo = d.rede ? TipoUnidade::Rede : TipoUnidade::Desconhecido;
    d.dispositivo = m.origem;
    return d;
}

}  // namespace

std::optional<TabelaMontagens> ler_montagens() {
    if (auto ficticia = arquivo_ficticio()) return ler_ficticia(*ficticia);
    TabelaMontagens tabela;
    const DWORD letras = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((letras & (1u << i)) == 0) continue;
        Montagem m;
        m.ponto = Caminho(R"(\\?\)") + static_cast<char>('A' + i) + R"(:\)";
        m.origem = m.ponto.substr(4);
        tabela.push_back(std::move(m));
    }
    return tabela;
}

const Montagem* montagem_de(const TabelaMontagens& tabela, const Caminho& caminho) {
    auto longo = caminho_longo(caminho);
    if (!longo) return nullptr;
    const Montagem* melhor = nullptr;
    for (const Montagem& m : tabela) {
        const Caminho raiz = m.ponto.ends_with('\\') ? m.ponto : m.ponto + '\\';
        if (comeca_com(*longo, raiz) &&
            (melhor == nullptr || m.ponto.size() >= melhor->ponto.size()))
            melhor = &m;
    }
    return melhor;
}

std::optional<RaizSondagem> raiz_sondagem(const TabelaMontagens& tabela, const Caminho& caminho) {
    if (arquivo_ficticio()) {
        const Montagem* m = montagem_de(tabela, caminho);
        if (m == nullptr) return std::nullopt;
        return RaizSondagem{m->ponto, m->dispositivo};
    }
    auto raiz = raiz_lexica(caminho);
    if (!raiz) return std::nullopt;
    // The volume is asked only for drives the table had when it was read.
    if (montagem_de(tabela, *raiz) == nullptr) return RaizSondagem{*raiz, {}};
    return RaizSondagem{*raiz, {0, serie(*raiz).value_or(0)}};
}

std::optional<RaizSondagem> raiz_sondagem(const Caminho& caminho) {
    if (auto ficticia = arquivo_ficticio()) {
        const auto tabela = ler_ficticia(*ficticia);
        if (!tabela) return std::nullopt;
        return raiz_sondagem(*tabela, caminho);
    }
    auto raiz = raiz_lexica(caminho);
    if (!raiz) return std::nullopt;
    return RaizSondagem{*raiz, {0, serie(*raiz).value_or(0)}};
}

// The drive is there while its root answers with the volume it had.
bool unidade_presente(const RaizSondagem& raiz) {
    if (auto ficticia = arquivo_ficticio()) {
        const auto tabela = ler_ficticia(*ficticia);
        if (!tabela) return true;
        const Montagem* topo = nullptr;
        for (const Montagem& m : *tabela)
            if (m.ponto == raiz.raiz) topo = &m;
        return topo != nullptr && topo->dispositivo == raiz.dispositivo;
    }
    const std::optional<std::uint32_t> agora = serie(raiz.raiz);
    if (!agora)
        return ::GetFileAttributesW(win32::para_utf16(raiz.raiz).c_str()) !=
               INVALID_FILE_ATTRIBUTES;
    return raiz.dispositivo.menor == 0 || *agora == raiz.dispositivo.menor;
}

std::optional<DescricaoVolume> descrever_volume(const Caminho& caminho) {
    if (auto ficticia = arquivo_ficticio()) {
        const auto tabela = ler_ficticia(*ficticia);
        const Montagem* m = tabela ? montagem_de(*tabela, caminho) : nullptr;
        if (m == nullptr) return std::nullopt;
        return descrever_ficticia(*m);
    }
    const std::optional<Caminho> raiz = raiz_de(caminho);
    if (!raiz) return std::nullopt;
    return descrever_raiz(*raiz);
}

// Every drive letter with a file system behind it, optical drives aside.
std::vector<DescricaoVolume> listar_volumes() {
    std::vector<DescricaoVolume> volumes;
    if (auto ficticia = arquivo_ficticio()) {
        for (const Montagem& m : ler_ficticia(*ficticia).value_or(TabelaMontagens{}))
            volumes.push_back(descrever_ficticia(m));
        return volumes;
    }
    const DWORD letras = ::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        if ((letras & (1u << i)) == 0) continue;
        const Caminho raiz = Caminho(R"(\\?\)") + static_cast<char>('A' + i) + R"(:\)";
        const UINT tipo = ::GetDriveTypeW(win32::para_utf16(raiz).c_str());
        if (tipo == DRIVE_NO_ROOT_DIR || tipo == DRIVE_UNKNOWN || tipo == DRIVE_CDROM) continue;
        volumes.push_back(descrever_raiz(raiz));
    }
    return volumes;
}

// Only the mount table stands in: a device's facts have no sysfs to come from.
void definir_raizes_sistema(RaizesSistema raizes) {
    std::lock_guard trava(mutex_ficticia);
    if (raizes.mountinfo == RaizesSistema{}.mountinfo)
        tabela_ficticia.reset();
    else
        tabela_ficticia = std::move(raizes.mountinfo);
}

}  // namespace motor
