#include "motor/metadados.h"

#include <acl/libacl.h>
#include <gtest/gtest.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "temporario_teste.h"

namespace motor {
namespace {

using teste::PastaTemporaria;

class Metadados : public PastaTemporaria {
  protected:
    Arquivo abrir(const std::string& c, const Abertura& a = {}) {
        auto r = Arquivo::abrir(c, a);
        EXPECT_TRUE(r) << c;
        return r ? std::move(*r) : Arquivo();
    }
    Arquivo novo(const std::string& nome) {
        return abrir(caminho(nome), {.escrever = true, .criacao = Criacao::novo});
    }
    static std::uint32_t modo(const std::string& c) {
        struct stat st {};
        EXPECT_EQ(::stat(c.c_str(), &st), 0);
        return st.st_mode & 07777u;
    }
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
};

TEST_F(Metadados, NomesLivres) {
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
    for (const auto& c : casos)
        EXPECT_EQ(nome_livre(caminho(c.nome)), caminho(c.livre)) << c.nome;
    EXPECT_EQ(nome_livre("sem_pasta.txt"), "sem_pasta (2).txt");

    // Taken names, a dangling link included, are passed over.
    criar("a (2).txt");
    ASSERT_EQ(::symlink("nada", caminho("a (3).txt").c_str()), 0);
    EXPECT_EQ(nome_livre(caminho("a.txt")), caminho("a (4).txt"));
}

TEST_F(Metadados, AtributosDestino) {
    EXPECT_FALSE(atributos_destino(caminho("nada")));
    const std::string c = criar("f.txt", "12345");
    auto f = atributos_destino(c);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tamanho, 5u);
    EXPECT_EQ(f->atributos, ATRIBUTO_NORMAL);
    EXPECT_EQ(f->escrita, ler_informacao(c, Links::seguir)->escrita);
    ASSERT_EQ(::mkdir(caminho("p").c_str(), 0755), 0);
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
    EXPECT_EQ(r.erro().codigo, EEXIST);
    EXPECT_EQ(conteudo(destino), "apareceu");
    EXPECT_EQ(temporario.caminho(), caminho(".vk1-0.tmp"));
    // The caller then discards the temporary file.
    temporario.marcar_exclusao();
    temporario.fechar();
    EXPECT_FALSE(existe(caminho(".vk1-0.tmp")));
    EXPECT_EQ(conteudo(destino), "apareceu");

    Arquivo livre = novo(".vk1-1.tmp");
    ASSERT_TRUE(dar_nome_final(livre, caminho("b.txt"), false));
    EXPECT_EQ(livre.caminho(), caminho("b.txt"));
    EXPECT_FALSE(existe(caminho(".vk1-1.tmp")));
}

TEST_F(Metadados, NomeFinalSubstituindoSomenteLeitura) {
    const std::string destino = criar("a.txt", "velho");
    ASSERT_EQ(::chmod(destino.c_str(), 0444), 0);
    Arquivo temporario = novo(".vk1-2.tmp");
    ASSERT_TRUE(temporario.escrever_tudo(reinterpret_cast<const std::uint8_t*>("novo"), 4));
    ASSERT_TRUE(dar_nome_final(temporario, destino, true));
    temporario.fechar();
    EXPECT_EQ(conteudo(destino), "novo");
    EXPECT_FALSE(existe(caminho(".vk1-2.tmp")));
}

TEST_F(Metadados, DatasEAtributos) {
    const std::string c = criar("a.txt", "x");
    ASSERT_EQ(::chmod(c.c_str(), 0664), 0);
    const FileTime acesso = para_filetime({1500000000, 123456700});
    const FileTime escrita = para_filetime({-86400, 999999900});
    {
        Arquivo a = abrir(c, {.escrever = true});
        ASSERT_TRUE(aplicar_datas_e_atributos(a, acesso, escrita, ATRIBUTO_NORMAL));
    }
    auto info = ler_informacao(c, Links::seguir);
    EXPECT_EQ(info->acesso, acesso);
    EXPECT_EQ(info->escrita, escrita);
    EXPECT_EQ(info->modo, 0664u);

    // 0 leaves a time as it is; read-only takes every write bit away.
    const FileTime outra = para_filetime({1600000000, 0});
    {
        Arquivo a = abrir(c, {.escrever = true});
        ASSERT_TRUE(aplicar_datas_e_atributos(a, 0, outra, ATRIBUTO_SOMENTE_LEITURA));
    }
    info = ler_informacao(c, Links::seguir);
    EXPECT_EQ(info->acesso, acesso);
    EXPECT_EQ(info->escrita, outra);
    EXPECT_EQ(info->modo, 0444u);
    EXPECT_EQ(info->atributos, ATRIBUTO_SOMENTE_LEITURA);

    injecao::falhar({.operacao = "datas", .erro = EPERM});
    Arquivo a = abrir(c);
    auto falha = aplicar_datas_e_atributos(a, acesso, escrita, ATRIBUTO_NORMAL);
    ASSERT_FALSE(falha);
    EXPECT_EQ(falha.erro().codigo, EPERM);
}

TEST_F(Metadados, ModoSemSetuidNemSetgid) {
    const struct {
        std::uint32_t origem;
        std::uint32_t copia;
    } casos[] = {{04755, 0755}, {02750, 0750}, {06777, 0777}, {0400, 0400}, {01777, 01777}};
    for (const auto& c : casos) {
        const std::string o = criar("o");
        ASSERT_EQ(::chmod(o.c_str(), c.origem), 0);
        {
            Arquivo origem = abrir(o);
            Arquivo destino = novo("d");
            ASSERT_TRUE(transferir_permissoes(origem, destino));
            EXPECT_EQ(permissoes_novas(*origem.informacao()), c.origem & 0777u);
        }
        EXPECT_EQ(modo(caminho("d")), c.copia) << std::oct << c.origem;
        ::unlink(o.c_str());
        ::unlink(caminho("d").c_str());
    }
}

TEST_F(Metadados, ListasDeAcessoViajam) {
    const std::string o = criar("o");
    if (!gravar_lista(o, ACL_TYPE_ACCESS, "u::rw-,u:65534:r--,g::r--,m::rw-,o::---")) {
        GTEST_SKIP() << "no access lists on this file system";
    }
    ASSERT_EQ(::mkdir(caminho("po").c_str(), 0750), 0);
    ASSERT_TRUE(
        gravar_lista(caminho("po"), ACL_TYPE_DEFAULT, "u::rwx,u:65534:r-x,g::r-x,m::r-x,o::---"));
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
    ASSERT_EQ(::mkdir(caminho("pd/herdou").c_str(), 0755), 0);
    const std::string herdada = lista(caminho("pd/herdou"), ACL_TYPE_DEFAULT);
    ASSERT_FALSE(herdada.empty());
    {
        Arquivo origem = abrir(caminho("sem"), {.pasta = true});
        Arquivo destino = abrir(caminho("pd/herdou"), {.pasta = true});
        ASSERT_TRUE(transferir_permissoes(origem, destino));
    }
    EXPECT_EQ(lista(caminho("pd/herdou"), ACL_TYPE_DEFAULT), herdada);
}

TEST_F(Metadados, FalhasDePermissoes) {
    const std::string o = criar("o");
    ASSERT_EQ(::chmod(o.c_str(), 0640), 0);
    const bool com_listas =
        gravar_lista(o, ACL_TYPE_ACCESS, "u::rw-,u:65534:r--,g::r--,m::r--,o::---");
    const struct {
        const char* operacao;
        int erro;
        const char* texto;
    } casos[] = {
        {"lista_ler", EACCES, "não foi possível ler as permissões (erro 13)"},
        {"modo", EPERM, "não foi possível gravar as permissões (erro 1)"},
        {"lista_gravar", EIO, "não foi possível gravar as permissões (erro 5)"},
        {"lista_ler", ENOTSUP, nullptr},  // nothing to carry: success
    };
    for (const auto& c : casos) {
        if (std::string(c.operacao) == "lista_gravar" && !com_listas) continue;
        injecao::limpar();
        injecao::falhar({.operacao = c.operacao, .erro = c.erro});
        Arquivo origem = abrir(o);
        Arquivo destino = novo("d");
        auto r = transferir_permissoes(origem, destino);
        if (c.texto == nullptr) {
            EXPECT_TRUE(r) << c.operacao;
            EXPECT_EQ(modo(caminho("d")), 0640u);
        } else {
            ASSERT_FALSE(r) << c.operacao;
            EXPECT_EQ(r.erro(), c.texto);
        }
        destino.fechar();
        ::unlink(caminho("d").c_str());
    }
}

}  // namespace
}  // namespace motor
