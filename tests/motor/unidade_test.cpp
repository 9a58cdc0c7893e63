/*
 * Tests the lookup that ties a path to its mount, the mount to its block device and the device to
 * a kind of drive. The fixture writes a fake mount table and a fake sysfs tree into a temporary
 * folder and points the library's system roots at them, so a test describes a machine as text and
 * symbolic links. Those roots outlast a single call, so the fixture puts the defaults back after
 * each test, and the last test reads the real machine through them. Some tests also keep a table
 * read earlier and compare its answers with those of the current one, as when a drive leaves
 * during work.
 */
#include "motor/unidade.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "motor/win/posix/volumes_linux.h"
#include "motor/win/volumes.h"

namespace motor {
namespace {

namespace fs = std::filesystem;

// The mount table's own escapes, as the kernel writes them.
std::string escapar(const std::string& caminho) {
    // Goes character by character, so the backslashes it adds are not escaped again: "/a b"
    // becomes "/a\040b", and a backslash already in the path becomes \134.
    std::string texto;
    for (const char c : caminho) {
        if (c == ' ')
            texto += "\\040";
        else if (c == '\t')
            texto += "\\011";
        else if (c == '\n')
            texto += "\\012";
        else if (c == '\\')
            texto += "\\134";
        else
            texto += c;
    }
    return texto;
}

// One mountinfo line: id, parent, device number, root within the file system, mount point,
// options, an optional field, then after the lone dash the type, source and super options. `ponto`
// goes in as given, so a path with blanks must pass through escapar first. Each line carries id 36
// and parent 1, so in a table of several only their order and the other fields tell mounts apart.
std::string linha(const std::string& dispositivo, const std::string& ponto,
                  const std::string& sistema) {
    return "36 1 " + dispositivo + " / " + ponto + " rw,relatime shared:1 - " + sistema +
           " /dev/x rw\n";
}

// A temporary folder holding a fake mountinfo and a fake sysfs that every
// volume reading is pointed at.
class Volumes : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string modelo = "/tmp/velkora-volumes-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, so `modelo` holds the real name only after this
        // call. Neither mountinfo nor sysfs exists yet; a test that writes no table runs without
        // one.
        ASSERT_NE(::mkdtemp(modelo.data()), nullptr);
        raiz_ = modelo;
        usar_sysfs("sys");
    }
    void TearDown() override {
        // The roots must go back to their defaults before the folder is deleted, or later tests in
        // the same process, such as VolumesDaMaquina, would read from a folder that is gone.
        definir_raizes_sistema({});
        fs::remove_all(raiz_);
    }

    std::string mountinfo() const { return raiz_ + "/mountinfo"; }

    // Switches the sysfs folder and keeps the mountinfo path. The folder need not exist, which is
    // how a test gets an unreadable sysfs.
    void usar_sysfs(const std::string& nome) {
        definir_raizes_sistema({mountinfo(), raiz_ + "/" + nome});
    }

    // Replaces the whole table instead of adding to it. The temporary stream closes at the end of
    // the statement, so the text is in the file before the next lookup.
    void montar(const std::string& texto) const { std::ofstream(mountinfo()) << texto; }

    void escrever(const fs::path& arquivo, const std::string& texto) const {
        fs::create_directories(arquivo.parent_path());
        std::ofstream(arquivo) << texto;
    }

    // A disk at sysfs/`caminho`, reached from dev/block/`numero` by a relative
    // link as the kernel makes it.
    void disco(const std::string& numero, const std::string& caminho,
               std::optional<char> rotacional, const std::string& sysfs = "sys") const {
        const fs::path base = fs::path(raiz_) / sysfs;
        fs::create_directories(base / caminho);
        // With no value the disk gets no queue/rotational file at all, which differs from a file
        // holding an unexpected character.
        if (rotacional)
            escrever(base / caminho / "queue/rotational", std::string(1, *rotacional) + "\n");
        fs::create_directories(base / "dev/block");
        // The link sits two folders below the sysfs root, hence "../../": 8:0 leads to
        // ../../devices/…/sda. A number already linked in the same sysfs makes this throw.
        fs::create_symlink("../../" + caminho, base / "dev/block" / numero);
    }

    // A partition of the disk at `disco_`: its own folder, no queue.
    void particao(const std::string& numero, const std::string& disco_,
                  const std::string& nome) const {
        // Works only in "sys" and only after disco has run there, because disco creates the
        // dev/block folder the link goes into.
        const fs::path base = fs::path(raiz_) / "sys";
        escrever(base / disco_ / nome / "partition", "1\n");
        fs::create_symlink("../../" + disco_ + "/" + nome, base / "dev/block" / numero);
    }

    std::string raiz_;
};

// Device paths relative to the sysfs root. The SATA and USB disks share the host/target/block
// shape and differ in the ata1, ata2 or usb2 component above it.
constexpr const char* NVME = "devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1";
constexpr const char* SATA_HDD =
    "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
constexpr const char* SATA_SSD =
    "devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sdb";
constexpr const char* USB_HDD =
    "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host4/target4:0:0/4:0:0:0/block/sdc";

TEST_F(Volumes, TipoDeCadaUnidade) {
    disco("259:0", NVME, '0');
    particao("259:1", NVME, "nvme0n1p1");
    disco("8:0", SATA_HDD, '1');
    particao("8:1", SATA_HDD, "sda1");
    disco("8:16", SATA_SSD, '0');
    particao("8:17", SATA_SSD, "sdb1");
    disco("8:32", USB_HDD, '1');
    particao("8:33", USB_HDD, "sdc1");
    // Two virtual disks without a usable flag: dm-0 has no rotational file and dm-1 holds 'x'.
    // Both must come out as Desconhecido, not as HDD or SSD.
    disco("254:0", "devices/virtual/block/dm-0", std::nullopt);
    disco("254:1", "devices/virtual/block/dm-1", 'x');

    struct Caso {
        const char* dispositivo;
        const char* sistema;
        TipoUnidade esperado;
    };
    const Caso casos[] = {
        {"259:0", "ext4", TipoUnidade::NVMe},
        {"259:1", "ext4", TipoUnidade::NVMe},
        {"8:0", "xfs", TipoUnidade::HDD},
        {"8:1", "ext4", TipoUnidade::HDD},
        {"8:16", "ext4", TipoUnidade::SSD},
        {"8:17", "ext4", TipoUnidade::SSD},
        // The bus outranks the rotational flag.
        {"8:32", "ext4", TipoUnidade::USB},
        {"8:33", "vfat", TipoUnidade::USB},
        {"8:33", "fuseblk", TipoUnidade::USB},
        {"254:0", "ext4", TipoUnidade::Desconhecido},
        {"254:1", "ext4", TipoUnidade::Desconhecido},
        {"8:99", "ext4", TipoUnidade::Desconhecido},
        {"0:30", "tmpfs", TipoUnidade::Desconhecido},
        {"0:31", "overlay", TipoUnidade::Desconhecido},
        {"0:40", "nfs", TipoUnidade::Rede},
        {"0:41", "nfs4", TipoUnidade::Rede},
        {"0:42", "cifs", TipoUnidade::Rede},
        {"0:43", "smb3", TipoUnidade::Rede},
        {"0:44", "fuse.sshfs", TipoUnidade::Rede},
        // The file-system type decides a network mount even over a block number.
        {"8:0", "nfs4", TipoUnidade::Rede},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(std::string(caso.dispositivo) + " " + caso.sistema);
        // The "/" mount is on the NVMe disk, so a lookup that missed /alvo would answer NVMe and
        // fail each case that expects another kind.
        montar(linha("259:1", "/", "ext4") + linha(caso.dispositivo, "/alvo", caso.sistema));
        EXPECT_EQ(tipo_unidade("/alvo/pasta/que/nao/existe.bin"), caso.esperado);
        EXPECT_EQ(tipo_unidade("/alvo"), caso.esperado);
    }
}

TEST_F(Volumes, InfoBlocoLevaParticaoAoDisco) {
    disco("8:0", SATA_HDD, '1');
    particao("8:1", SATA_HDD, "sda1");
    // The partition's folder has no queue, so the rotational flag has to come from the disk above
    // it, while `caminho` still names the partition.
    const std::optional<InfoBloco> info = info_bloco({8, 1});
    ASSERT_TRUE(info);
    EXPECT_EQ(info->caminho, std::string(SATA_HDD) + "/sda1");
    EXPECT_EQ(info->rotacional, true);
    // No dev/block link was made for 8:2, so there is nothing to describe.
    EXPECT_FALSE(info_bloco({8, 2}));
}

// btrfs mounts carry an anonymous number; the disk is the one their source
// names. The mount table also keeps each mount's source, folder and subvolume.
TEST_F(Volumes, MontagemSemNumeroDeBlocoPelaOrigem) {
    disco("8:0", USB_HDD, '1');
    particao("8:1", USB_HDD, "sdc1");
    // Written on the disk's folder only; the mount names the partition sdc1, so `removivel` too
    // must be read from its parent.
    escrever(fs::path(raiz_) / "sys" / USB_HDD / "removable", "1\n");
    fs::create_directories(fs::path(raiz_) / "sys/class/block");
    fs::create_symlink(std::string("../../") + USB_HDD + "/sdc1",
                       fs::path(raiz_) / "sys/class/block/sdc1");
    // 0:45 has no entry in dev/block, which leaves the source /dev/sdc1, found through
    // class/block, as the way to the disk.
    montar(linha("259:1", "/", "ext4") +
           "40 1 0:45 /@casa /casa rw - btrfs /dev/sdc1 rw,subvolid=257,subvol=/@casa\n");

    EXPECT_EQ(tipo_unidade("/casa/a"), TipoUnidade::USB);
    const std::optional<TabelaMontagens> tabela = ler_montagens();
    ASSERT_TRUE(tabela);
    // The table keeps the order of the file, so back() is the btrfs line and front() is "/".
    const Montagem& casa = tabela->back();
    EXPECT_EQ(casa.origem, "/dev/sdc1");
    EXPECT_EQ(casa.subarvore, "/@casa");
    EXPECT_EQ(casa.subvolume, "/@casa");
    const std::optional<InfoBloco> info = info_bloco(casa);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->removivel, true);
    EXPECT_EQ(tabela->front().subvolume, "");
    // Neither way leads to a disk here: 259:1 has no dev/block link and the source /dev/x has no
    // class/block entry.
    EXPECT_FALSE(info_bloco(tabela->front()));
}

TEST_F(Volumes, SemTabelaNadaSeDecide) {
    // The disk is there in sysfs, so the empty answers below come from the missing mount table
    // alone.
    disco("259:0", NVME, '0');
    EXPECT_EQ(raiz_volume("/"), std::nullopt);
    EXPECT_EQ(raiz_sondagem("/x"), std::nullopt);
    EXPECT_EQ(tipo_unidade("/x"), TipoUnidade::Desconhecido);
    // A table without "/" leaves paths outside every mount without a root.
    montar(linha("259:0", "/dados", "ext4"));
    EXPECT_EQ(raiz_volume("/outro"), std::nullopt);
    EXPECT_EQ(tipo_unidade("/outro"), TipoUnidade::Desconhecido);
    EXPECT_EQ(tipo_unidade("/dados/a"), TipoUnidade::NVMe);
}

TEST_F(Volumes, RaizDoVolume) {
    const std::string atual = fs::current_path().string();
    montar(
        "22 1 259:1 / / rw - ext4 /dev/nvme0n1p1 rw\n"
        "30 22 8:1 / /mnt/a rw - ext4 /dev/sda1 rw\n"
        "31 30 8:17 / /mnt/a/b rw - ext4 /dev/sdb1 rw\n"
        "32 22 8:33 / /mnt/meu\\040disco rw - vfat /dev/sdc1 rw\n"
        "33 22 0:30 / /mnt/x rw - tmpfs tmpfs rw\n"
        "34 33 8:2 / /mnt/x rw - ext4 /dev/sda2 rw\n"
        "35 22 0:31 / /srv/com\\011tab\\134barra rw - tmpfs tmpfs rw\n"
        "36 22 0:32 / /Maiusculas rw - tmpfs tmpfs rw\n" +
        linha("0:33", escapar(atual), "tmpfs"));

    struct Caso {
        std::string caminho;
        std::optional<RaizSondagem> esperado;
    };
    const RaizSondagem barra{"/", {259, 1}};
    const RaizSondagem a{"/mnt/a", {8, 1}};
    const RaizSondagem ab{"/mnt/a/b", {8, 17}};
    // The deepest mount that matches whole path components wins: /mnt/a/b/c/d belongs to /mnt/a/b,
    // but /mnt/a/bc only to /mnt/a and /mnt/ab to "/". Repeated slashes, "." and ".." are resolved
    // first, so /mnt/a/../ab/x is /mnt/ab/x and falls to "/". Case counts, and an empty path has
    // no root, unlike ".".
    const std::vector<Caso> casos = {
        {"/", barra},
        {"/etc/passwd", barra},
        {"/mnt", barra},
        {"/mnt/a", a},
        {"/mnt/a/", a},
        {"/mnt/a/x/y.txt", a},
        {"/mnt/a/bc", a},
        {"/mnt/a/b", ab},
        {"/mnt/a/b/c/d", ab},
        {"/mnt/ab", barra},
        {"/mnt/ab/x", barra},
        {"//mnt//a/./b//f", ab},
        {"/mnt/a/b/../c", a},
        {"/mnt/a/../ab/x", barra},
        {"/../mnt/a", a},
        {"/mnt/meu disco", {{"/mnt/meu disco", {8, 33}}}},
        {"/mnt/meu disco/f.txt", {{"/mnt/meu disco", {8, 33}}}},
        {"/mnt/meu", barra},
        // Mounted over: the later entry is on top.
        {"/mnt/x/f", {{"/mnt/x", {8, 2}}}},
        {"/srv/com\ttab\\barra/f", {{"/srv/com\ttab\\barra", {0, 31}}}},
        {"/maiusculas/f", barra},
        {"/Maiusculas/f", {{"/Maiusculas", {0, 32}}}},
        {"relativo/f", {{atual, {0, 33}}}},
        {".", {{atual, {0, 33}}}},
        {"", std::nullopt},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE("caminho: \"" + caso.caminho + "\"");
        EXPECT_EQ(raiz_sondagem(caso.caminho), caso.esperado);
        const std::optional<Caminho> raiz = raiz_volume(caso.caminho);
        // raiz_volume must agree with raiz_sondagem on the root, and on having none.
        EXPECT_EQ(raiz, caso.esperado ? std::optional(caso.esperado->raiz) : std::nullopt);
    }
}

TEST_F(Volumes, UnidadeSaiEVolta) {
    disco("8:33", USB_HDD, '1');
    // A second sysfs that is readable but lacks 8:33. It stands for an unplugged drive, as opposed
    // to a sysfs that cannot be read.
    disco("8:1", SATA_HDD, '1', "sys-sem-usb");
    const std::string montada = linha("259:1", "/", "ext4") + linha("8:33", "/mnt/usb", "vfat");
    montar(montada);
    const std::string caminho = "/mnt/usb/fotos/a.jpg";
    const std::optional<TabelaMontagens> inicio = ler_montagens();
    ASSERT_TRUE(inicio);
    const std::optional<RaizSondagem> raiz = raiz_sondagem(*inicio, caminho);
    const RaizSondagem esperada{"/mnt/usb", {8, 33}};
    // Fatal on a mismatch, since the loop below dereferences `raiz` in each step.
    ASSERT_EQ(raiz, esperada);

    struct Passo {
        const char* nome;
        std::optional<std::string> tabela;  // none: no mountinfo at all
        const char* sysfs;
        bool presente;
    };
    // A drive counts as present while the topmost mount at its root still has its device number:
    // 8:49 there, or a tmpfs laid over it, means it is gone, and so does 8:33 mounted elsewhere.
    // Only a readable table or sysfs can prove an absence; when either cannot be read, the answer
    // stays true.
    const Passo passos[] = {
        {"montada", montada, "sys", true},
        {"desmontada", linha("259:1", "/", "ext4"), "sys", false},
        {"outro disco no mesmo ponto",
         linha("259:1", "/", "ext4") + linha("8:49", "/mnt/usb", "vfat"), "sys", false},
        {"coberta por outra montagem", montada + linha("0:50", "/mnt/usb", "tmpfs"), "sys", false},
        {"montada de novo", montada, "sys", true},
        {"o mesmo disco em outro ponto",
         linha("259:1", "/", "ext4") + linha("8:33", "/media/usb", "vfat"), "sys", false},
        // Unplugged: the block device leaves sysfs before the mount goes.
        {"disco saiu com a montagem ainda listada", montada, "sys-sem-usb", false},
        {"sem sysfs legivel", montada, "sys-inexistente", true},
        {"tabela ilegivel", std::nullopt, "sys", true},
    };
    for (const Passo& passo : passos) {
        SCOPED_TRACE(passo.nome);
        // Each step sets both the table and the sysfs anew, so no step depends on what the one
        // before it left.
        if (passo.tabela)
            montar(*passo.tabela);
        else
            fs::remove(mountinfo());
        usar_sysfs(passo.sysfs);
        EXPECT_EQ(unidade_presente(*raiz), passo.presente);
        // The root taken at the start still names the lost drive.
        EXPECT_EQ(raiz_sondagem(*inicio, caminho), esperada);
    }
}

TEST_F(Volumes, TabelaAtualPerdeARaizDaUnidadeQueSaiu) {
    montar(linha("259:1", "/", "ext4") + linha("8:33", "/mnt/usb", "vfat"));
    const std::optional<TabelaMontagens> inicio = ler_montagens();
    ASSERT_TRUE(inicio);
    montar(linha("259:1", "/", "ext4"));
    // The same path gives two roots: the current table only has "/", while the saved one still
    // holds /mnt/usb. Code that must name a lost drive has to keep the table from the start.
    EXPECT_EQ(raiz_sondagem("/mnt/usb/a")->raiz, "/");
    EXPECT_EQ(raiz_sondagem(*inicio, "/mnt/usb/a")->raiz, "/mnt/usb");
}

TEST(NomesTipoUnidade, UmaTabelaNaOrdemDosValores) {
    const std::pair<TipoUnidade, const char*> nomes[] = {
        {TipoUnidade::NVMe, "NVMe"}, {TipoUnidade::SSD, "SSD"},
        {TipoUnidade::HDD, "HDD"},   {TipoUnidade::USB, "USB"},
        {TipoUnidade::Rede, "Rede"}, {TipoUnidade::Desconhecido, "Desconhecido"},
    };
    for (const auto& [tipo, nome] : nomes)
        EXPECT_EQ(nome_tipo_unidade(tipo), nome);
    // A value cast from a bare number must still get a name, that of Desconhecido.
    EXPECT_EQ(nome_tipo_unidade(static_cast<TipoUnidade>(9)), "Desconhecido");
}

// Reads the machine's own tables; asserts nothing about its disks.
TEST(VolumesDaMaquina, RaizDaBarraEBarra) {
    EXPECT_EQ(raiz_volume("/"), "/");
    const std::optional<RaizSondagem> raiz = raiz_sondagem("/");
    ASSERT_TRUE(raiz);
    EXPECT_EQ(raiz->raiz, "/");
    EXPECT_TRUE(unidade_presente(*raiz));
    // The machine's disk may be of any kind, so only the upper bound of the enumeration is
    // checked.
    EXPECT_LE(static_cast<int>(tipo_unidade("/")), static_cast<int>(TipoUnidade::Desconhecido));
}

}  // namespace
}  // namespace motor
