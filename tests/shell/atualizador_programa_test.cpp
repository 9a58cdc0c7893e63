// The test program's updater over the loopback transport, against a local
// release server: found, downloaded with its progress events, installed, and
// the new release started in the program's place once it has quit.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/servidor_atualizacao.h"
#include "shell/processo.h"

namespace velkora::teste {
namespace {

namespace fs = std::filesystem;

TEST(ProcessoAtualizador, InstalaSaiEIniciaAVersaoNova) {
    ServidorAtualizacao servidor;
    servidor.manifesto("manifesto.json", "1.1.0", servidor.url("/pacote"), "nova.minisig");
    servidor.rotas({{"/v1/update/linux/x86_64/1.0.0", {200, "manifesto.json", ""}},
                    {"/pacote", {200, "pacote.tar.gz", ""}}});
    PastaTemporaria raiz;
    const std::string instalado = raiz / "instalado";
    fs::create_directories(instalado + "/versoes/1.0.0");
    fs::create_directory_symlink("versoes/1.0.0", instalado + "/atual");
    Programa programa(
        raiz.caminho(), VELKORA_PROGRAMA_TESTE,
        {"VELKORA_ATUALIZACAO_ENDERECO=" +
             servidor.url("/v1/update/{{target}}/{{arch}}/{{current_version}}"),
         "VELKORA_ATUALIZACAO_CHAVE=" + ler_arquivo(servidor.caminho("a.pub")),
         "VELKORA_ATUALIZACAO_CA=" + servidor.caminho("servidor.pem"),
         "VELKORA_ATUALIZACAO_RAIZ=" + instalado, "VELKORA_MARCA=" + (raiz / "marca")});
    Eventos eventos(programa);

    EXPECT_EQ(invocar(programa, "plugin:updater%7Ccheck", R"({"headers":{}})").corpo,
              R"({"ok":{"version":"1.1.0","body":"Mais rápido.\n\nMenos memória."}})");
    EXPECT_EQ(invocar(programa, "plugin:updater%7Cdownload").corpo, R"({"ok":null})");
    auto [nome, carga] = eventos.proximo();
    EXPECT_EQ(nome, "plugin:updater|progress");
    EXPECT_EQ(carga, R"({"event":"Started","contentLength":)" + servidor.tamanho_pacote() + "}");
    while (carga.find("Finished") == std::string::npos)
        std::tie(nome, carga) = eventos.proximo();

    EXPECT_EQ(invocar(programa, "plugin:updater%7Cinstall").corpo, R"({"ok":null})");
    // The program quits and the new release runs in its place: it writes its mark and ends.
    EXPECT_EQ(programa.aguardar_fim(), 0);
    EXPECT_EQ(fs::read_symlink(instalado + "/atual"), "versoes/1.1.0");
    EXPECT_EQ(ler_arquivo(raiz / "marca"), "nova\n");
}

}  // namespace
}  // namespace velkora::teste
