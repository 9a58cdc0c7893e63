/*
 * Checks the totals of files, folders and bytes for paths given by the user. One test builds a
 * tree with links, a hidden file and a folder whose listing fails, and compares each path's count;
 * the other counts many paths at once and checks that results keep the input order.
 */
#include "motor/contagem.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "arvore_teste.h"
#include "motor/win/injecao.h"
#include "temporario_teste.h"

namespace motor {
namespace {

namespace fs = std::filesystem;

class Contar : public teste::PastaTemporaria {};

TEST_F(Contar, ArquivosPastasEBytesDeCadaCaminho) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    teste::construir(caminho("arvore"), {{"a", "12345"},
                                         {"sub/b", "123"},
                                         {"sub/.oculto", "1"},
                                         {"sub/fundo/c", "1234567"},
                                         {"vazia/"}});
    teste::construir(caminho("fora"), {{"x", "0123456789"}, {"pasta/y", "zz"}});
    fs::create_directory_symlink(caminho("fora/pasta"), caminho("arvore/link_pasta"));
    fs::create_symlink(caminho("fora/x"), caminho("arvore/link_arquivo"));
    fs::create_symlink(caminho("nada"), caminho("arvore/quebrado"));
    fs::create_directories(caminho("sem_acesso/dentro"));
    teste::construir(caminho("sem_acesso/dentro"), {{"z", "zzz"}});
    // The folder cannot be listed but its parent can, so it is still counted as a folder while the
    // file inside is not.
    injecao::falhar({.operacao = "listar",
                     .erro = injecao::Erro::acesso_negado,
                     .sufixo = "/sem_acesso/dentro"});

    struct Caso {
        std::string caminho;
        // Files, folders, bytes. The link to a folder adds nothing inside "arvore", yet when it is
        // the given path it is followed and yields the one file of 2 bytes.
        Contagem esperada;
    };
    const Caso casos[] = {
        // Files (a link to a file with its target's size, a dangling one with
        // none), folders below the path, never entering a folder link.
        {caminho("arvore"), {6, 3, 5 + 3 + 1 + 7 + 10}},
        {caminho("arvore/a"), {1, 0, 5}},
        {caminho("arvore/link_arquivo"), {1, 0, 10}},
        {caminho("arvore/vazia"), {0, 0, 0}},
        {caminho("arvore/link_pasta"), {1, 0, 2}},
        {caminho("sem_acesso"), {0, 1, 0}},
        {caminho("nada"), {}},
        {"", {}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caminho);
        EXPECT_EQ(contar_caminho(caso.caminho), caso.esperada);
    }
}

TEST_F(Contar, ResultadosNaOrdemDaEntradaComMaisCaminhosQueContadores) {
    std::vector<Caminho> caminhos;
    std::vector<Contagem> esperadas;
    // More paths than counters, so some must wait their turn. Path i holds i files of one byte in
    // one folder, for example {3, 1, 3} for i = 3, so a result in the wrong place shows.
    for (std::size_t i = 0; i < 3 * CONTADORES_SIMULTANEOS + 1; ++i) {
        const std::string pasta = caminho("p" + std::to_string(i));
        std::vector<teste::Entrada> arvore = {{"sub/"}};
        for (std::size_t a = 0; a < i; ++a)
            arvore.push_back({"sub/f" + std::to_string(a), "x"});
        teste::construir(pasta, arvore);
        // Every fifth path does not exist and must keep its place with a zero count.
        caminhos.push_back(i % 5 == 4 ? caminho("ausente") : pasta);
        esperadas.push_back(i % 5 == 4 ? Contagem{} : Contagem{i, 1, i});
    }
    EXPECT_EQ(contar_caminhos(caminhos), esperadas);
    EXPECT_TRUE(contar_caminhos({}).empty());
}

}  // namespace
}  // namespace motor
