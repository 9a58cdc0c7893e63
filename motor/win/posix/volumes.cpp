/*
 * Turns the kernel's mount table and sysfs into volume descriptions, and tells which mount holds a
 * path and whether a volume is still there. ler_montagens makes a snapshot through libmount;
 * montagem_de matches paths against it, and info_bloco follows sysfs links to the disk behind a
 * mount. The functions that return a Montagem pointer point into the table they were given, so
 * that table must outlive the result. The locations of the mount table and sysfs are shared state
 * under a mutex, replaceable through definir_raizes_sistema.
 */
#include <libmount/libmount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <mutex>
#include <string_view>

#include "motor/win/posix/volumes_linux.h"

namespace motor {
namespace {

std::mutex mutex_raizes;
RaizesSistema raizes_atuais;

// Returns a copy, so the lock is not held while files are read and a later replacement cannot
// change a reading under way.
RaizesSistema raizes() {
    std::lock_guard trava(mutex_raizes);
    return raizes_atuais;
}

// Applies the components of `caminho` to `partes`: "" and "." vanish, ".." drops
// the last one and stays put at the top, as the kernel does at "/".
void empilhar(std::vector<std::string_view>& partes, std::string_view caminho) {
    while (!caminho.empty()) {
        const std::size_t barra = caminho.find('/');
        const std::string_view parte = caminho.substr(0, barra);
        caminho = barra == std::string_view::npos ? std::string_view{} : caminho.substr(barra + 1);
        if (parte.empty() || parte == ".") continue;
        if (parte == "..") {
            if (!partes.empty()) partes.pop_back();
            continue;
        }
        partes.push_back(parte);
    }
}

std::string juntar(const std::vector<std::string_view>& partes, bool absoluto) {
    std::string texto;
    for (const std::string_view parte : partes) {
        if (absoluto || !texto.empty()) texto += '/';
        texto += parte;
    }
    // Only an absolute path needs the special case: with no parts left it is "/", while a relative
    // one stays empty.
    return texto.empty() && absoluto ? "/" : texto;
}

std::optional<std::string> diretorio_atual() {
    const std::unique_ptr<char, decltype(&std::free)> atual(::getcwd(nullptr, 0), &std::free);
    if (!atual) return std::nullopt;
    return std::string(atual.get());
}

// Works on the text alone and resolves no symbolic links. From "/a/b", the path "../c" becomes
// "/a/c".
std::optional<std::string> forma_de_busca(const Caminho& caminho) {
    if (caminho.empty()) return std::nullopt;
    std::vector<std::string_view> partes;
    // Declared outside the branch because partes keeps views into it until the final join.
    std::optional<std::string> atual;
    if (caminho.front() != '/') {
        atual = diretorio_atual();
        if (!atual) return std::nullopt;
        empilhar(partes, *atual);
    }
    empilhar(partes, caminho);
    return juntar(partes, true);
}

// The character after the prefix must be a slash: "/mnt/a" contains "/mnt/a/x" but not "/mnt/ab".
// The root is handled first, since it already ends in the slash being looked for.
bool contem(const std::string& ponto, const std::string& caminho) {
    if (ponto == "/") return true;
    return caminho.starts_with(ponto) &&
           (caminho.size() == ponto.size() || caminho[ponto.size()] == '/');
}

bool existe(const std::string& caminho) {
    struct stat info {};
    // lstat does not follow links, so a sysfs link counts as present whatever its target.
    return ::lstat(caminho.c_str(), &info) == 0;
}

std::string numero_bloco(Dispositivo d) {
    return std::to_string(d.maior) + ":" + std::to_string(d.menor);
}

std::string texto_ou_vazio(const char* texto) {
    return texto == nullptr ? std::string() : std::string(texto);
}

// Takes the first non-blank character; a file that is unreadable or holds something else is
// unknown, not false.
std::optional<bool> ler_bandeira(const std::string& arquivo) {
    std::ifstream entrada(arquivo);
    char valor = 0;
    if (!(entrada >> valor)) return std::nullopt;
    if (valor == '1') return true;
    if (valor == '0') return false;
    return std::nullopt;
}

// A disk that was unplugged leaves sysfs at once, even while its mount lingers.
// Without a readable sysfs nothing can be told.
bool bloco_sumiu(Dispositivo d) {
    // Mounts with major 0 have no block device to look for and would otherwise seem unplugged.
    if (d.maior == 0) return false;
    const std::string sysfs = raizes().sysfs;
    return existe(sysfs + "/dev/block") && !existe(sysfs + "/dev/block/" + numero_bloco(d));
}

// The device that sysfs/`pasta`/`nome` links to, as sysfs makes its links:
// relative to their own folder.
std::optional<InfoBloco> info_por_elo(const std::string& pasta, const std::string& nome) {
    const std::string sysfs = raizes().sysfs;
    std::string alvo(4096, '\0');
    const ssize_t n =
        ::readlink((sysfs + "/" + pasta + "/" + nome).c_str(), alvo.data(), alvo.size());
    // A result that fills the buffer may have been cut, so it is refused.
    if (n <= 0 || static_cast<std::size_t>(n) >= alvo.size()) return std::nullopt;
    alvo.resize(static_cast<std::size_t>(n));

    std::vector<std::string_view> partes;
    empilhar(partes, pasta);
    // The link's ".." parts climb out of pasta: from "dev/block", the target
    // "../../devices/x/block/sda/sda1" yields "devices/x/block/sda/sda1".
    empilhar(partes, alvo);
    // Joined before the partition is dropped below, so caminho still names the partition while
    // both flags come from its disk: "sda/sda1" here, "sda" there.
    InfoBloco info{juntar(partes, false), std::nullopt, std::nullopt};

    // A partition has no queue or removable flag of its own; its disk is the folder above.
    if (existe(sysfs + "/" + info.caminho + "/partition")) partes.pop_back();
    const std::string disco = sysfs + "/" + juntar(partes, false);
    info.rotacional = ler_bandeira(disco + "/queue/rotational");
    info.removivel = ler_bandeira(disco + "/removable");
    return info;
}

}  // namespace

std::optional<TabelaMontagens> ler_montagens() {
    const std::string arquivo = raizes().mountinfo;
    const std::unique_ptr<libmnt_table, decltype(&mnt_unref_table)> tabela(mnt_new_table(),
                                                                           &mnt_unref_table);
    if (!tabela || mnt_table_parse_file(tabela.get(), arquivo.c_str()) != 0) return std::nullopt;
    const std::unique_ptr<libmnt_iter, decltype(&mnt_free_iter)> it(mnt_new_iter(MNT_ITER_FORWARD),
                                                                    &mnt_free_iter);
    if (!it) return std::nullopt;

    TabelaMontagens montagens;
    libmnt_fs* fs = nullptr;
    while (mnt_table_next_fs(tabela.get(), it.get(), &fs) == 0) {
        // libmount has already undone the table's octal escapes (\040 and the like).
        const char* alvo = mnt_fs_get_target(fs);
        // Entries without an absolute target cannot hold a path and are left out.
        if (alvo == nullptr || alvo[0] != '/') continue;
        std::vector<std::string_view> partes;
        empilhar(partes, alvo);
        const dev_t numero = mnt_fs_get_devno(fs);
        Montagem m;
        m.ponto = juntar(partes, true);
        m.sistema = texto_ou_vazio(mnt_fs_get_fstype(fs));
        m.dispositivo = {static_cast<std::uint32_t>(major(numero)),
                         static_cast<std::uint32_t>(minor(numero))};
        m.origem = texto_ou_vazio(mnt_fs_get_source(fs));
        if (const char* raiz = mnt_fs_get_root(fs); raiz != nullptr) m.subarvore = raiz;
        // The option's value points into the longer option string and does not end there, so the
        // length must be used when copying it.
        char* subvolume = nullptr;
        std::size_t tamanho = 0;
        if (mnt_fs_get_option(fs, "subvol", &subvolume, &tamanho) == 0 && subvolume != nullptr)
            m.subvolume.assign(subvolume, tamanho);
        montagens.push_back(std::move(m));
    }
    return montagens;
}

// The longest match wins: with "/" and "/home" mounted, "/home/u/f" belongs to "/home". The result
// is a pointer into tabela.
const Montagem* montagem_de(const TabelaMontagens& tabela, const Caminho& caminho) {
    const std::optional<std::string> busca = forma_de_busca(caminho);
    if (!busca) return nullptr;
    const Montagem* melhor = nullptr;
    for (const Montagem& m : tabela) {
        // ">=": among equal mount points the later one is on top.
        if (contem(m.ponto, *busca) &&
            (melhor == nullptr || m.ponto.size() >= melhor->ponto.size()))
            melhor = &m;
    }
    return melhor;
}

std::optional<RaizSondagem> raiz_sondagem(const TabelaMontagens& tabela, const Caminho& caminho) {
    const Montagem* m = montagem_de(tabela, caminho);
    if (m == nullptr) return std::nullopt;
    return RaizSondagem{m->ponto, m->dispositivo};
}

std::optional<RaizSondagem> raiz_sondagem(const Caminho& caminho) {
    const std::optional<TabelaMontagens> tabela = ler_montagens();
    if (!tabela) return std::nullopt;
    return raiz_sondagem(*tabela, caminho);
}

namespace {

// Packs the device number into 64 bits, major in the upper half: 8:1 becomes 8 * 2^32 + 1 =
// 34359738369. unidade_presente splits it again, so both must change together.
RaizUnidade unidade(const RaizSondagem& r) {
    return {r.raiz, std::uint64_t{r.dispositivo.maior} << 32 | r.dispositivo.menor};
}

}  // namespace

VolumesMontados volumes_montados(TabelaMontagens tabela) {
    return VolumesMontados(std::make_shared<const VolumesMontados::Dados>(std::move(tabela)));
}

std::optional<VolumesMontados> VolumesMontados::ler() {
    auto tabela = ler_montagens();
    if (!tabela) return std::nullopt;
    return volumes_montados(std::move(*tabela));
}

// Answers from the stored snapshot, so later mounts do not show; the overload with only a path
// reads the live table.
std::optional<RaizUnidade> raiz_unidade(const VolumesMontados& volumes, const Caminho& caminho) {
    const auto r = raiz_sondagem(volumes.dados().tabela, caminho);
    if (!r) return std::nullopt;
    return unidade(*r);
}

std::optional<RaizUnidade> raiz_unidade(const Caminho& caminho) {
    const auto r = raiz_sondagem(caminho);
    if (!r) return std::nullopt;
    return unidade(*r);
}

bool unidade_presente(const RaizUnidade& raiz) {
    return unidade_presente(RaizSondagem{
        raiz.raiz,
        {static_cast<std::uint32_t>(raiz.volume >> 32), static_cast<std::uint32_t>(raiz.volume)}});
}

// Present means that the topmost mount at exactly this root has the same device number and that
// the device has not left sysfs. Another disk mounted at the same place therefore counts as
// absent.
bool unidade_presente(const RaizSondagem& raiz) {
    const std::optional<TabelaMontagens> tabela = ler_montagens();
    // Without a readable table absence cannot be shown, so the volume is taken as present.
    if (!tabela) return true;
    const Montagem* topo = nullptr;
    for (const Montagem& m : *tabela)
        if (m.ponto == raiz.raiz) topo = &m;
    return topo != nullptr && topo->dispositivo == raiz.dispositivo &&
           !bloco_sumiu(raiz.dispositivo);
}

std::optional<InfoBloco> info_bloco(Dispositivo dispositivo) {
    return info_por_elo("dev/block", numero_bloco(dispositivo));
}

std::optional<InfoBloco> info_bloco(const Montagem& montagem) {
    if (auto info = info_bloco(montagem.dispositivo)) return info;
    const std::string_view origem = montagem.origem;
    if (!origem.starts_with("/dev/")) return std::nullopt;
    const std::string_view nome = origem.substr(origem.rfind('/') + 1);
    // An empty name would make the lookup read the class folder itself.
    if (nome.empty()) return std::nullopt;
    return info_por_elo("class/block", std::string(nome));
}

namespace {

constexpr std::uint32_t MAIOR_LOOP = 7;
constexpr std::uint32_t MAIOR_CDROM = 11;

constexpr std::array<std::string_view, 5> SISTEMAS_DE_REDE = {"nfs", "nfs4", "cifs", "smb3",
                                                              "fuse.sshfs"};

bool sistema_de_rede(std::string_view sistema) {
    return std::find(SISTEMAS_DE_REDE.begin(), SISTEMAS_DE_REDE.end(), sistema) !=
           SISTEMAS_DE_REDE.end();
}

// Whether a component of the sysfs device path names the bus (nvme0, usb2...).
bool passa_por(std::string_view caminho, std::string_view barramento) {
    while (!caminho.empty()) {
        const std::size_t barra = caminho.find('/');
        // Testing the start of a component lets "usb" match "usb2" while ignoring the same letters
        // further inside a name.
        if (caminho.substr(0, barra).starts_with(barramento)) return true;
        if (barra == std::string_view::npos) break;
        caminho.remove_prefix(barra + 1);
    }
    return false;
}

DescricaoVolume descrever(const TabelaMontagens& tabela, const Montagem& m) {
    DescricaoVolume v;
    v.raiz = m.ponto;
    v.sistema = m.sistema;
    v.dispositivo = m.origem;
    const Montagem* da_raiz = montagem_de(tabela, "/");
    // Compares sources rather than mount points, so another subvolume of the root's own device is
    // also marked as the system's.
    v.do_sistema = da_raiz != nullptr && da_raiz->origem == m.origem;
    if (sistema_de_rede(m.sistema)) {
        v.rede = true;
        v.tipo = TipoUnidade::Rede;
        // Network mounts return before the sysfs lookup, having no local disk to describe.
        return v;
    }
    const std::optional<InfoBloco> bloco = info_bloco(m);
    // With no block device found, the bus, type and removable fields keep their defaults.
    if (!bloco) return v;
    v.removivel = bloco->removivel.value_or(false);
    if (passa_por(bloco->caminho, "nvme")) {
        v.barramento = Barramento::nvme;
        v.tipo = TipoUnidade::NVMe;
    } else if (passa_por(bloco->caminho, "usb")) {
        v.barramento = Barramento::usb;
        v.tipo = TipoUnidade::USB;
    } else {
        v.barramento = Barramento::outro;
        // An unknown rotational flag leaves the type at its default instead of guessing HDD or
        // SSD.
        if (bloco->rotacional) v.tipo = *bloco->rotacional ? TipoUnidade::HDD : TipoUnidade::SSD;
    }
    return v;
}

// The whole file system is seen at the mount point, not one of its folders
// (a btrfs subvolume counts as whole).
bool inteira(const Montagem& m) {
    return m.subarvore == "/" || (!m.subvolume.empty() && m.subarvore == m.subvolume);
}

bool de_bloco(const Montagem& m) {
    return info_bloco(m).has_value() || m.origem.starts_with("/dev/");
}

bool imagem_ou_optica(const Montagem& m) {
    return m.dispositivo.maior == MAIOR_LOOP || m.dispositivo.maior == MAIOR_CDROM ||
           m.origem.starts_with("/dev/loop") || m.origem.starts_with("/dev/sr") ||
           m.sistema == "squashfs";
}

// A later entry with the same mount point covers this one, so only entries after i are compared.
bool escondida(const TabelaMontagens& tabela, std::size_t i) {
    return std::any_of(tabela.begin() + static_cast<std::ptrdiff_t>(i) + 1, tabela.end(),
                       [&](const Montagem& m) { return m.ponto == tabela[i].ponto; });
}

}  // namespace

std::optional<DescricaoVolume> descrever_volume(const Caminho& caminho) {
    const std::optional<TabelaMontagens> tabela = ler_montagens();
    if (!tabela) return std::nullopt;
    const Montagem* m = montagem_de(*tabela, caminho);
    if (m == nullptr) return std::nullopt;
    return descrever(*tabela, *m);
}

// One entry per volume: a block device's mount that shows the whole of it (a
// bind mount of one of its folders is no drive), a network share's first mount
// that shows its whole export, else its first.
std::vector<DescricaoVolume> listar_volumes() {
    const std::optional<TabelaMontagens> tabela = ler_montagens();
    if (!tabela) return {};
    // Holds pointers into tabela, which stays unchanged until the descriptions have been made.
    std::vector<const Montagem*> escolhidas;
    for (std::size_t i = 0; i < tabela->size(); ++i) {
        const Montagem& m = (*tabela)[i];
        if (escondida(*tabela, i)) continue;
        // The block-device tests apply only to local mounts. A network share passes even when it
        // shows part of its export, and the choice among such mounts is made below.
        if (!sistema_de_rede(m.sistema) && (!de_bloco(m) || imagem_ou_optica(m) || !inteira(m))) {
            continue;
        }
        // Mounts with the same source are one volume. A partial one already chosen gives its place
        // in the list to a whole one: "srv:/e" seen first at a subfolder, then at "/", ends as the
        // second.
        const auto mesma = std::find_if(escolhidas.begin(), escolhidas.end(),
                                        [&](const Montagem* c) { return c->origem == m.origem; });
        if (mesma == escolhidas.end()) {
            escolhidas.push_back(&m);
        } else if (!inteira(**mesma) && inteira(m)) {
            *mesma = &m;
        }
    }
    std::vector<DescricaoVolume> volumes;
    for (const Montagem* m : escolhidas)
        volumes.push_back(descrever(*tabela, *m));
    return volumes;
}

// Affects readings that start afterwards; snapshots already taken keep their contents.
void definir_raizes_sistema(RaizesSistema novas) {
    std::lock_guard trava(mutex_raizes);
    raizes_atuais = std::move(novas);
}

}  // namespace motor
