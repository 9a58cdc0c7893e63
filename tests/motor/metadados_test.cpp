/*
 * Checks how a file gets a free name, its final name, dates, attributes and permissions, by
 * running each step on real files in a temporary folder and reading the result back. The fixture's
 * helpers open files and set or read modes, and on Linux also access lists. Where Linux and
 * Windows differ, MODO_POSIX picks the expected value or skips the case. Injected failures bring
 * up errors that real files would not give on demand, with codes compared through injecao so that
 * they match on either platform.
 */
#include "motor/metadados.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <acl/libacl.h>
#include <sys/acl.h>
#endif

#include <cerrno>
#include <filesystem>
#include <optional>
#include <string>

#include "temporario_teste.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
using teste::PastaTemporaria;

// Whether the platform keeps POSIX mode bits and access lists (libacl);
// Windows keeps a security descriptor and only the read-only attribute.
constexpr bool MODO_POSIX =
#ifdef _WIN32
    false;
#else
    true;
#endif
// The archive bit: Windows sets it on every file written, as a mark for
// backups; Linux keeps none.
constexpr std::uint32_t ATRIBUTO_ARQUIVAR = 0x20;
// Linux has no archive bit to report, so a plain new file there has the normal attribute instead.
constexpr std::uint32_t ATRIBUTOS_ARQUIVO_NOVO = MODO_POSIX ? ATRIBUTO_NORMAL : ATRIBUTO_ARQUIVAR;

class Metadados : public PastaTemporaria {
  protected:
    // A helper that returns a value cannot use ASSERT, so a failed open is recorded and the test
    // goes on with an empty Arquivo.
    Arquivo abrir(const std::string& c, const Abertura& a = {}) {
        auto r = Arquivo::abrir(c, a);
        EXPECT_TRUE(r) << c;
        return r ? std::move(*r) : Arquivo();
    }
    Arquivo novo(const std::string& nome) {
        return abrir(caminho(nome), {.escrever = true, .criacao = Criacao::novo});
    }
    // Returns 0 after recording a failed read, so the caller's comparison with a real mode fails
    // as well.
    static std::uint32_t modo(const std::string& c) {
        auto info = ler_informacao(c, Links::seguir);
        EXPECT_TRUE(info) << c;
        return info ? info->modo : 0;
    }
    // Replaces the whole mode, setuid, setgid and sticky bits included, and throws if the system
    // refuses.
    static void mudar_modo(const std::string& c, std::uint32_t modo) {
        fs::permissions(c, static_cast<fs::perms>(modo));
    }
#ifndef _WIN32
    // The list as text, or "" where the file system keeps none.
    static std::string lista(const std::string& c, acl_type_t tipo) {
        acl_t acl = ::acl_get_file(c.c_str(), tipo);
        if (acl == nullptr) return "";
        char* texto = ::acl_to_any_text(acl, nullptr, ',', 0);
        std::string r = texto;
        ::acl_free(texto);
        ::acl_free(acl);
        return r;
    }
    static bool gravar_lista(const std::string& c, acl_type_t tipo, const char* texto) {
        acl_t acl = ::acl_from_text(texto);
        const bool ok = ::acl_set_file(c.c_str(), tipo, acl) == 0;
        ::acl_free(acl);
        return ok;
    }
#endif
};

TEST_F(Metadados, NomesLivres) {
    // The number goes before the last dot, so arquivo.tar.gz splits only at .gz, and a leading dot
    // starts no extension. The byte 0xFF is not valid UTF-8 and must come through unchanged.
    const struct {
        std::string nome;
        std::string livre;
    } casos[] = {
        {"relatorio.pdf", "relatorio (2).pdf"},
        {"arquivo.tar.gz", "arquivo.tar (2).gz"},
        {".config", ".config (2)"},
        {"LEIAME", "LEIAME (2)"},
        {"a.", "a (2)."},
        {"..", ".. (2)"},
        {"r\xFF.txt", "r\xFF (2).txt"},
    };
    // No file was created under these names, yet the count starts at 2: the name asked for is not
    // given back even when it is free.
    for (const auto& c : casos)
        EXPECT_EQ(nome_livre(caminho(c.nome)), caminho(c.livre)) << c.nome;
    EXPECT_EQ(nome_livre("sem_pasta.txt"), "sem_pasta (2).txt");

    // Taken names are passed over.
    criar("a (2).txt");
    EXPECT_EQ(nome_livre(caminho("a.txt")), caminho("a (3).txt"));
}

TEST_F(Metadados, NomeLivrePassaPorLinkPendente) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    criar("a (2).txt");
    // The link's target does not exist, so a check that followed links would take a (3).txt for
    // free.
    fs::create_symlink("nada", caminho("a (3).txt"));
    EXPECT_EQ(nome_livre(caminho("a.txt")), caminho("a (4).txt"));
}

TEST_F(Metadados, AtributosDestino) {
    EXPECT_FALSE(atributos_destino(caminho("nada")));
    const std::string c = criar("f.txt", "12345");
    auto f = atributos_destino(c);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tamanho, 5u);
    EXPECT_EQ(f->atributos, ATRIBUTOS_ARQUIVO_NOVO);
    // The time must match exactly what ler_informacao gives for the same file, so the two can be
    // compared directly.
    EXPECT_EQ(f->escrita, ler_informacao(c, Links::seguir)->escrita);
    ASSERT_TRUE(fs::create_directory(caminho("p")));
    EXPECT_EQ(atributos_destino(caminho("p"))->atributos, ATRIBUTO_PASTA);
    // Any failure counts as nothing there.
    injecao::falhar({.operacao = "informacao", .erro = EACCES, .sufixo = "/f.txt"});
    EXPECT_FALSE(atributos_destino(c));
}

TEST_F(Metadados, NomeFinalSemSubstituirFalhaDianteDeNomeQueApareceu) {
    Arquivo temporario = novo(".vk1-0.tmp");
    ASSERT_TRUE(temporario.escrever_tudo(reinterpret_cast<const std::uint8_t*>("novo"), 4));
    const std::string destino = criar("a.txt", "apareceu");
    auto r = dar_nome_final(temporario, destino, false);
    ASSERT_FALSE(r);
    EXPECT_TRUE(r.erro().ja_existe()) << r.erro().codigo;
    EXPECT_EQ(conteudo(destino), "apareceu");
    // A failed rename must leave the object on its old path, or the discard below would hit the
    // file that appeared.
    EXPECT_EQ(temporario.caminho(), caminho(".vk1-0.tmp"));
    // The caller then discards the temporary file.
    temporario.marcar_exclusao();
    temporario.fechar();
    EXPECT_FALSE(existe(caminho(".vk1-0.tmp")));
    EXPECT_EQ(conteudo(destino), "apareceu");

    Arquivo livre = novo(".vk1-1.tmp");
    ASSERT_TRUE(dar_nome_final(livre, caminho("b.txt"), false));
    // The object is still open here, and its path already follows the new name.
    EXPECT_EQ(livre.caminho(), caminho("b.txt"));
    EXPECT_FALSE(existe(caminho(".vk1-1.tmp")));
}

TEST_F(Metadados, NomeFinalSubstituindoSomenteLeitura) {
    const std::string destino = criar("a.txt", "velho");
    // Without write bits the file is read-only on Windows, where a plain replace of such a
    // destination is refused.
    mudar_modo(destino, 0444);
    Arquivo temporario = novo(".vk1-2.tmp");
    ASSERT_TRUE(temporario.escrever_tudo(reinterpret_cast<const std::uint8_t*>("novo"), 4));
    ASSERT_TRUE(dar_nome_final(temporario, destino, true));
    temporario.fechar();
    EXPECT_EQ(conteudo(destino), "novo");
    EXPECT_FALSE(existe(caminho(".vk1-2.tmp")));
}

TEST_F(Metadados, DatasEAtributos) {
    const std::string c = criar("a.txt", "x");
    // Set outright so that the umask has no say in the mode expected below.
    mudar_modo(c, 0664);
    // Windows keeps no mode bits beyond the write ones: a writable file reads 0666.
    const std::uint32_t gravavel = MODO_POSIX ? 0664u : 0666u;
    // FileTime counts steps of 100 ns, and both fractions are whole steps (1234567 and 9999999),
    // so nothing is lost to rounding. The negative seconds place the second time before 1970.
    const FileTime acesso = para_filetime({1500000000, 123456700});
    const FileTime escrita = para_filetime({-86400, 999999900});
    {
        // The block closes the file first, so the checks see what remains on disk after the close.
        Arquivo a = abrir(c, {.escrever = true});
        ASSERT_TRUE(aplicar_datas_e_atributos(a, acesso, escrita, ATRIBUTO_NORMAL));
    }
    auto info = ler_informacao(c, Links::seguir);
    EXPECT_EQ(info->acesso, acesso);
    EXPECT_EQ(info->escrita, escrita);
    EXPECT_EQ(info->modo, gravavel);

    // 0 leaves a time as it is; read-only takes every write bit away.
    const FileTime outra = para_filetime({1600000000, 0});
    {
        Arquivo a = abrir(c, {.escrever = true});
        ASSERT_TRUE(aplicar_datas_e_atributos(a, 0, outra, ATRIBUTO_SOMENTE_LEITURA));
    }
    info = ler_informacao(c, Links::seguir);
    EXPECT_EQ(info->acesso, acesso);
    EXPECT_EQ(info->escrita, outra);
    // Taking the write bits 0222 from either 0664 or 0666 gives 0444, so both platforms expect the
    // same value.
    EXPECT_EQ(info->modo, 0444u);
    EXPECT_EQ(info->atributos & ~ATRIBUTO_ARQUIVAR, ATRIBUTO_SOMENTE_LEITURA);

    injecao::falhar({.operacao = "datas", .erro = EPERM});
    // The step above left the file read-only, so it is opened without asking for write access.
    Arquivo a = abrir(c);
    auto falha = aplicar_datas_e_atributos(a, acesso, escrita, ATRIBUTO_NORMAL);
    ASSERT_FALSE(falha);
    EXPECT_EQ(falha.erro().codigo, injecao::erro_de(EPERM).codigo);
}

TEST_F(Metadados, ModoSemSetuidNemSetgid) {
    if (!MODO_POSIX) GTEST_SKIP() << "o Windows não guarda bits de modo (setuid, setgid, sticky)";
    // Setuid (04000) and setgid (02000) are dropped but sticky (01000) is kept: 06777 becomes
    // 0777, while 01777 stays whole.
    const struct {
        std::uint32_t origem;
        std::uint32_t copia;
    } casos[] = {{04755, 0755}, {02750, 0750}, {06777, 0777}, {0400, 0400}, {01777, 01777}};
    for (const auto& c : casos) {
        const std::string o = criar("o");
        mudar_modo(o, c.origem);
        {
            Arquivo origem = abrir(o);
            Arquivo destino = novo("d");
            ASSERT_TRUE(transferir_permissoes(origem, destino));
            // This keeps the nine permission bits alone, so 01777 gives 0777 here although the
            // transfer below keeps its sticky bit.
            EXPECT_EQ(permissoes_novas(*origem.informacao()), c.origem & 0777u);
        }
        EXPECT_EQ(modo(caminho("d")), c.copia) << std::oct << c.origem;
        // The next case creates both names again, so they must be gone by then.
        fs::remove(o);
        fs::remove(caminho("d"));
    }
}

TEST_F(Metadados, ListasDeAcessoViajam) {
#ifdef _WIN32
    GTEST_SKIP() << "listas de acesso POSIX (libacl) são do Linux";
#else
    const std::string o = criar("o");
    // Setting the list doubles as the test for support. The entry names its user by number, so no
    // account has to exist.
    if (!gravar_lista(o, ACL_TYPE_ACCESS, "u::rw-,u:65534:r--,g::r--,m::rw-,o::---")) {
        GTEST_SKIP() << "no access lists on this file system";
    }
    ASSERT_EQ(::mkdir(caminho("po").c_str(), 0750), 0);
    // A default list belongs to a folder and is inherited by what is later created inside it.
    ASSERT_TRUE(
        gravar_lista(caminho("po"), ACL_TYPE_DEFAULT, "u::rwx,u:65534:r-x,g::r-x,m::r-x,o::---"));
    // Starts at 0700, unlike the source's 0750, so the mode check below can only pass if the mode
    // travelled.
    ASSERT_EQ(::mkdir(caminho("pd").c_str(), 0700), 0);
    {
        Arquivo origem = abrir(o);
        Arquivo destino = novo("d");
        ASSERT_TRUE(transferir_permissoes(origem, destino));
        Arquivo pasta_origem = abrir(caminho("po"), {.pasta = true});
        Arquivo pasta_destino = abrir(caminho("pd"), {.pasta = true});
        ASSERT_TRUE(transferir_permissoes(pasta_origem, pasta_destino));
    }
    EXPECT_EQ(lista(caminho("d"), ACL_TYPE_ACCESS), lista(o, ACL_TYPE_ACCESS));
    EXPECT_EQ(lista(caminho("pd"), ACL_TYPE_DEFAULT), lista(caminho("po"), ACL_TYPE_DEFAULT));
    EXPECT_EQ(modo(caminho("pd")), 0750u);

    // A source without a default list leaves the one the copy inherited.
    ASSERT_EQ(::mkdir(caminho("sem").c_str(), 0755), 0);
    // Must come after the transfer above: pd has its default list only from then on, and the new
    // folder inherits it.
    ASSERT_EQ(::mkdir(caminho("pd/herdou").c_str(), 0755), 0);
    const std::string herdada = lista(caminho("pd/herdou"), ACL_TYPE_DEFAULT);
    // With an empty list the last comparison would pass without proving that anything was kept.
    ASSERT_FALSE(herdada.empty());
    {
        Arquivo origem = abrir(caminho("sem"), {.pasta = true});
        Arquivo destino = abrir(caminho("pd/herdou"), {.pasta = true});
        ASSERT_TRUE(transferir_permissoes(origem, destino));
    }
    EXPECT_EQ(lista(caminho("pd/herdou"), ACL_TYPE_DEFAULT), herdada);
#endif
}

TEST_F(Metadados, FalhasDePermissoes) {
    const std::string o = criar("o");
    mudar_modo(o, 0640);
#ifdef _WIN32
    // Every file there has its descriptor, and no mode bits travel with it.
    const bool com_listas = true;
#else
    // With a list present, the group bits of the mode show the mask. Here that is r--, so the mode
    // still reads 0640 with or without the list.
    const bool com_listas =
        gravar_lista(o, ACL_TYPE_ACCESS, "u::rw-,u:65534:r--,g::r--,m::r--,o::---");
#endif
    // The system's code for the injected failure.
    const auto codigo = [](int erro) { return std::to_string(injecao::erro_de(erro).codigo); };
    const struct {
        const char* operacao;
        int erro;
        std::optional<std::string> texto;
    } casos[] = {
        {"lista_ler", EACCES, "não foi possível ler as permissões (erro " + codigo(EACCES) + ")"},
        {"modo", EPERM, "não foi possível gravar as permissões (erro " + codigo(EPERM) + ")"},
        {"lista_gravar", EIO, "não foi possível gravar as permissões (erro " + codigo(EIO) + ")"},
        {"lista_ler", ENOTSUP, std::nullopt},  // nothing to carry: success
    };
    for (const auto& c : casos) {
        // A rule whose operation is not reached would let the transfer succeed and fail the test,
        // so a list write needs a source that has a list.
        if (std::string(c.operacao) == "lista_gravar" && !com_listas) continue;
        if (std::string(c.operacao) == "modo" && !MODO_POSIX) continue;
        // Clears the previous case's rule, which could otherwise fail this transfer first.
        injecao::limpar();
        injecao::falhar({.operacao = c.operacao, .erro = c.erro});
        Arquivo origem = abrir(o);
        Arquivo destino = novo("d");
        auto r = transferir_permissoes(origem, destino);
        if (!c.texto) {
            EXPECT_TRUE(r) << c.operacao;
            // Even with no list to carry, the mode must still arrive; Windows shows only that the
            // file is writable.
            EXPECT_EQ(modo(caminho("d")), MODO_POSIX ? 0640u : 0666u);
        } else {
            ASSERT_FALSE(r) << c.operacao;
            EXPECT_EQ(r.erro(), c.texto);
        }
        // Closed before removal so that the name is free when the next case creates it again.
        destino.fechar();
        fs::remove(caminho("d"));
    }
}

}  // namespace
}  // namespace motor
