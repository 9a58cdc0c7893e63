/*
 * Checks how a mount table, sysfs and volume probes become the list of drives shown to the user,
 * and how a volume identifier becomes an eight-digit serial. The fixture writes a fake mountinfo
 * and sysfs tree and points the volume readings at them, while space and identity come from lookup
 * tables passed in as probes. One probe can be made to hang, which exercises the deadline;
 * TearDown releases it. The tree and the table have to be written before coletar_unidades is
 * called.
 */
#include "unidades/lista.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "json/escrita.h"
#include "motor/win/volumes.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

// These disk paths are relative to the fake sys folder; disco puts the partition's directory
// beneath them.
constexpr const char* NVME = "devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1";
constexpr const char* SATA =
    "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
constexpr const char* USB =
    "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host4/target4:0:0/4:0:0:0/block/sdc";

// One mount-table line; montar supplies the ids and the optional fields around these values.
struct Linha {
    std::string numero;
    std::string subarvore;
    std::string ponto;  // as the kernel escapes it
    std::string sistema;
    std::string origem;
    std::string opcoes = "rw";
};

// A stand-in for a probe that never answers, as statfs on a share whose
// server is gone; released when the test ends, so its thread can finish.
class Bloqueio {
  public:
    void esperar() {
        std::unique_lock trava(mutex_);
        // The predicate makes a release that comes before the wait count, so a late probe does not
        // sleep forever.
        cv_.wait(trava, [this] { return solto_; });
    }
    void soltar() {
        std::lock_guard trava(mutex_);
        solto_ = true;
        cv_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool solto_ = false;
};

// A fake mountinfo and sysfs that the volume readings are pointed at, and
// probes answering from tables.
class ListaUnidades : public ::testing::Test {
  protected:
    void SetUp() override {
        bloqueio_ = std::make_shared<Bloqueio>();
        motor::definir_raizes_sistema({pasta_ / "mountinfo", pasta_ / "sys"});
    }
    void TearDown() override {
        // Releasing comes first, so a probe thread still waiting can go on to its end.
        bloqueio_->soltar();
        motor::definir_raizes_sistema({});
    }

    // Each call replaces the whole table. The " - " separator ends the optional fields, here
    // shared:1, and the file system type, source and options follow it.
    void montar(const std::vector<Linha>& linhas) const {
        std::ofstream saida(pasta_ / "mountinfo");
        int id = 20;
        for (const Linha& l : linhas) {
            saida << id++ << " 1 " << l.numero << " " << l.subarvore << " " << l.ponto
                  << " rw,relatime shared:1 - " << l.sistema << " " << l.origem << " " << l.opcoes
                  << "\n";
        }
    }

    void escrever(const fs::path& arquivo, const std::string& texto) const {
        fs::create_directories(arquivo.parent_path());
        std::ofstream(arquivo) << texto;
    }

    // A disk at sys/`caminho` with the partition `nome` as `numero`, both
    // reached from dev/block and class/block as the kernel links them.
    void disco(const std::string& numero, const std::string& caminho, const std::string& nome,
               char rotacional, char removivel) const {
        const fs::path sys = fs::path(pasta_.caminho()) / "sys";
        // rotational and removable belong to the disk, one level above the partition, so a reader
        // starting from a partition link has to climb to its parent.
        escrever(sys / caminho / "queue/rotational", std::string(1, rotacional) + "\n");
        escrever(sys / caminho / "removable", std::string(1, removivel) + "\n");
        escrever(sys / caminho / nome / "partition", "1\n");
        fs::create_directories(sys / "dev/block");
        fs::create_directories(sys / "class/block");
        // The target is relative to the link's own folder: from sys/dev/block, "../../" leads back
        // to sys. create_symlink throws if the link exists, so each number and name can be used
        // once per test.
        fs::create_symlink("../../" + caminho + "/" + nome, sys / "dev/block" / numero);
        fs::create_symlink("../../" + caminho + "/" + nome, sys / "class/block" / nome);
    }

    SondasUnidade sondas(std::map<std::string, motor::EspacoVolume> espacos,
                         std::map<std::string, motor::IdentidadeVolume> identidades) const {
        SondasUnidade s;
        // The tables and the shared Bloqueio are captured by value, so a probe still running after
        // its deadline does not depend on the fixture or the test's locals.
        s.espaco = [espacos, b = bloqueio_](
                       const motor::Caminho& raiz) -> motor::Resposta<motor::EspacoVolume> {
            // Once released, this path finds no entry in the table used here and ends in the same
            // EIO as any unknown root.
            if (raiz == "/mnt/morto") b->esperar();
            const auto it = espacos.find(raiz);
            if (it == espacos.end()) return motor::ErroWindows{EIO};
            return it->second;
        };
        s.identidade = [identidades](const motor::Caminho& dispositivo) {
            // A device without an entry gets an empty identity, not an error, so such a volume can
            // still be listed.
            const auto it = identidades.find(dispositivo);
            return it == identidades.end() ? motor::IdentidadeVolume{} : it->second;
        };
        // The hung probe is released only in TearDown, after the list has to be back, so this
        // deadline is what lets collection move on.
        s.prazo = std::chrono::seconds(1);
        return s;
    }

    PastaTemporaria pasta_;
    std::shared_ptr<Bloqueio> bloqueio_;
};

TEST_F(ListaUnidades, VolumesQueOUsuarioChamaDeUnidades) {
#ifdef _WIN32
    GTEST_SKIP() << "não há dispositivos para simular o tipo das unidades";
#endif
    disco("259:1", NVME, "nvme0n1p1", '0', '0');
    disco("259:2", NVME, "nvme0n1p2", '0', '0');
    disco("8:2", SATA, "sda2", '1', '0');
    // This disk is both rotational and removable, yet USB is expected: the bus takes precedence
    // over HDD.
    disco("8:33", USB, "sdc1", '1', '1');
    // The table mixes volumes to keep with ones to drop: pseudo file systems, loop and optical
    // images, an overlay, a bind mount, a second subvolume and a repeated share. /mnt/coberta is
    // mounted twice, and the later line is the one in view. In PEN\040USB the octal 040 is a
    // space, so the probe is asked for "/media/u/PEN USB".
    montar({
        {"0:21", "/", "/proc", "proc", "proc"},
        {"0:22", "/", "/run", "tmpfs", "tmpfs"},
        {"259:2", "/", "/", "ext4", "/dev/nvme0n1p2"},
        {"259:1", "/", "/boot/efi", "vfat", "/dev/nvme0n1p1"},
        // btrfs subvolumes carry anonymous numbers; the source names the disk.
        {"0:45", "/@home", "/home", "btrfs", "/dev/sda2", "rw,subvolid=257,subvol=/@home"},
        {"0:46", "/@dados", "/dados", "btrfs", "/dev/sda2", "rw,subvolid=258,subvol=/@dados"},
        {"8:33", "/", "/media/u/PEN\\040USB", "exfat", "/dev/sdc1"},
        {"0:50", "/", "/mnt/nfs", "nfs4", "srv:/export"},
        {"0:50", "/", "/mnt/nfs-de-novo", "nfs4", "srv:/export"},
        {"0:51", "/", "/mnt/morto", "cifs", "//srv/pasta"},
        {"0:52", "/", "/mnt/smb", "cifs", "//srv/outra"},
        {"259:2", "/var/dados", "/srv/vinculo", "ext4", "/dev/nvme0n1p2"},
        {"7:0", "/", "/snap/core/1", "squashfs", "/dev/loop0"},
        {"7:1", "/", "/mnt/iso", "iso9660", "/dev/loop1"},
        {"11:0", "/", "/media/cdrom", "iso9660", "/dev/sr0"},
        {"0:60", "/", "/var/lib/docker/overlay2/x/merged", "overlay", "overlay"},
        {"8:49", "/", "/mnt/coberta", "ext4", "/dev/sdd1"},
        {"8:65", "/", "/mnt/coberta", "ext4", "/dev/sde1"},
        {"8:81", "/", "/mnt/ilegivel", "ext4", "/dev/sdf1"},
    });
    // /mnt/morto hangs and /mnt/ilegivel has no entry and fails with EIO; both must be missing
    // from the result. The empty identity of /dev/sda2 forces a fallback to the serial from the
    // space probe.
    const auto lista = coletar_unidades(sondas(
        {
            {"/", {500, 200, 0x1111}},
            {"/boot/efi", {100, 90, 0}},
            {"/home", {900, 800, 0x2222}},
            {"/dados", {900, 800, 0x2222}},
            {"/media/u/PEN USB", {64, 32, 0}},
            {"/mnt/nfs", {1000, 10, 0}},
            {"/mnt/nfs-de-novo", {1000, 10, 0}},
            {"/mnt/smb", {2000, 20, 0x00ABCDEF}},
            {"/srv/vinculo", {500, 200, 0x1111}},
            {"/mnt/coberta", {300, 30, 0}},
        },
        {
            {"/dev/nvme0n1p2", {"raiz", "3f2a9c1e-7b4d-4e0f-9a8b-1c2d3e4f5a6b", "ext4"}},
            {"/dev/nvme0n1p1", {"EFI", "1A2B-3C4D", "vfat"}},
            {"/dev/sda2", {"", "", ""}},
            {"/dev/sdc1", {"PEN", "000A-BCDE", "exfat"}},
            {"/dev/sde1", {"", "0123456789ABCDEF", "ntfs"}},
        }));

    struct Esperado {
        const char* raiz;
        const char* rotulo;
        const char* sistemaArquivos;
        const char* tipo;
        std::uint64_t total, livre;
        bool removivel, rede, sistema;
        const char* serie;
    };
    // The rows are in root order, not mount order. /home stands for both btrfs subvolumes and /
    // for its bind mount. /mnt/coberta shows ntfs because the identity read from /dev/sde1
    // overrides the ext4 of the table. /home takes its serial from 0x2222, while / ignores 0x1111
    // because it has an identifier.
    const Esperado esperados[] = {
        {"/", "raiz", "ext4", "NVMe", 500, 200, false, false, true, "E0A39457"},
        {"/boot/efi", "EFI", "vfat", "NVMe", 100, 90, false, false, false, "1A2B3C4D"},
        {"/home", "", "btrfs", "HDD", 900, 800, false, false, false, "00002222"},
        {"/media/u/PEN USB", "PEN", "exfat", "USB", 64, 32, true, false, false, "000ABCDE"},
        {"/mnt/coberta", "", "ntfs", "Desconhecido", 300, 30, false, false, false, "89ABCDEF"},
        {"/mnt/nfs", "", "nfs4", "Rede", 1000, 10, false, true, false, "00000000"},
        {"/mnt/smb", "", "cifs", "Rede", 2000, 20, false, true, false, "00ABCDEF"},
    };
    // The loop indexes esperados by position, so a different length has to stop the test here.
    ASSERT_EQ(lista.size(), std::size(esperados));
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const UnidadeDto& u = lista[i];
        const Esperado& e = esperados[i];
        SCOPED_TRACE(e.raiz);
        EXPECT_EQ(u.raiz, e.raiz);
        EXPECT_EQ(u.rotulo, e.rotulo);
        EXPECT_EQ(u.sistemaArquivos, e.sistemaArquivos);
        EXPECT_EQ(u.tipo, e.tipo);
        EXPECT_EQ(u.total, e.total);
        EXPECT_EQ(u.livre, e.livre);
        EXPECT_EQ(u.removivel, e.removivel);
        EXPECT_EQ(u.rede, e.rede);
        EXPECT_EQ(u.sistema, e.sistema);
        EXPECT_EQ(u.serie, e.serie);
    }
}

// montar is not called, so the mountinfo that SetUp points at does not exist.
TEST_F(ListaUnidades, SemTabelaDeMontagensNaoHaUnidades) {
    EXPECT_TRUE(coletar_unidades(sondas({}, {})).empty());
}

#ifdef _WIN32
// The page shows a drive by its root as Windows writes it, and the list comes
// in drive-letter order.
TEST(ListaUnidadesWindows, RaizesComoOUsuarioAsEscreve) {
    SondasUnidade sondas;
    // The probes give every drive the same answer, so the checks cover only the roots, which come
    // from the machine running the test.
    sondas.espaco = [](const motor::Caminho&) -> motor::Resposta<motor::EspacoVolume> {
        return motor::EspacoVolume{100, 50, 0x1234};
    };
    sondas.identidade = [](const motor::Caminho&) { return motor::IdentidadeVolume{}; };
    const auto lista = coletar_unidades(sondas);
    ASSERT_FALSE(lista.empty());
    std::string anterior;
    for (const UnidadeDto& u : lista) {
        // Three characters, as in C:\; the assertion also guards the indexing and substr below.
        ASSERT_EQ(u.raiz.size(), 3u) << u.raiz;
        EXPECT_TRUE(u.raiz[0] >= 'A' && u.raiz[0] <= 'Z') << u.raiz;
        EXPECT_EQ(u.raiz.substr(1), ":\\") << u.raiz;
        // The empty starting value sorts before any root, and the strict comparison rejects
        // duplicates as well as wrong order.
        EXPECT_LT(anterior, u.raiz);
        anterior = u.raiz;
    }
}
#endif

TEST(SerieVolume, DoIdentificadorDoVolume) {
    struct Caso {
        const char* uuid;
        std::uint32_t id_sistema;
        const char* serie;
    };
    // Hyphens are dropped, letter case is ignored and longer identifiers are folded by XOR in
    // groups of eight digits: 3F2A9C1E ^ 7B4D4E0F ^ 9A8B1C2D ^ 3E4F5A6B = E0A39457. The ten digits
    // 123456789A become 00000012 ^ 3456789A = 34567888. Sixteen plain digits are the exception,
    // keeping only their low half. The system's id counts only when the identifier is empty, so
    // the 7 has no effect.
    const Caso casos[] = {
        {"ABCD-1234", 0, "ABCD1234"},
        {"abcd-1234", 0, "ABCD1234"},
        {"000A-BCDE", 0, "000ABCDE"},
        // NTFS: the low half of its 64-bit serial.
        {"0123456789ABCDEF", 0, "89ABCDEF"},
        {"3f2a9c1e-7b4d-4e0f-9a8b-1c2d3e4f5a6b", 7, "E0A39457"},
        // Digits not a multiple of eight: padded on the left before folding.
        {"1-23456789A", 0, "34567888"},
        {"", 0x00ABCDEF, "00ABCDEF"},
        {"", 0, "00000000"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.uuid);
        EXPECT_EQ(texto_serie(serie_volume(c.uuid, c.id_sistema)), c.serie);
    }
}

TEST(UnidadeDto, ChavesNaOrdemDoRegistro) {
    // The values are positional, so they must follow the field order of UnidadeDto; the quotes in
    // the label check JSON escaping.
    const UnidadeDto u{"/media/u/PEN", "Pen \"x\"", "exfat", "USB",     64, 32,
                       true,           false,       false,   "000ABCDE"};
    EXPECT_EQ(vjson::escrever(unidade_como_json(u), vjson::Forma::compacta),
              R"({"raiz":"/media/u/PEN","rotulo":"Pen \"x\"","sistemaArquivos":"exfat",)"
              R"("tipo":"USB","total":64,"livre":32,"removivel":true,"rede":false,)"
              R"("sistema":false,"serie":"000ABCDE"})");
}

}  // namespace
}  // namespace velkora
