// What the project commands do to the files: save, delete, duplicate, record a
// run, export and import.
#include <gtest/gtest.h>

#include "app/mensagens_sistema.h"
#include "app/projetos_ambiente.h"
#include "projetos/loja.h"
#include "projetos/operacoes.h"
#include "tempo.h"

namespace velkora::projetos::teste {
namespace {

using Operacoes = AmbienteProjetos;

// In field order: quandoMs 5, bytes 100, arquivos 3, duracaoMs 40, erros 1, cancelada true. The
// early quandoMs can't be mistaken for a time taken from the clock during a test.
const Execucao EXECUCAO{5, 100, 3, 40, 1, true};

// Reads a project back from the store, so a test checks what was kept and not just what a command
// returned. A failed read is recorded without stopping the test, and the default Projeto returned
// then gives the caller something to compare without touching an absent value.
Projeto guardado(const std::string& id) {
    auto p = carregar_projeto(id);
    EXPECT_TRUE(p) << p.erro().texto;
    return p ? *p : Projeto{};
}

// Trimming takes Unicode white space, not just ASCII, off both ends and leaves the inside alone:
// the space in "x y" stays. A name made only of white space becomes empty, which is what lets
// salvar_projeto refuse it.
TEST(Aparar, EspacosUnicodeNasPontas) {
    const struct {
        std::string nome, aparado;
    } casos[] = {
        {"  Fotos  ", "Fotos"},
        {"\t\n\r\v\f x y \u00a0\u2003\u3000\u2028\u0085", "x y"},
        {"\u200bx\u200b", "\u200bx\u200b"},  // zero width space is not white space
        {" \u00a0 ", ""},
        {"", ""},
        {"ação", "ação"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(aparado(c.nome), c.aparado) << c.nome;
}

// Two projects may share a name, since only the id tells them apart. The first name loses two
// leading spaces and a trailing ideographic space, so both end up as "Backup".
TEST_F(Operacoes, SalvarNovoAparaONomeEDaIdsDistintos) {
    const auto antes = ms_unix(filetime_agora());
    auto a = salvar_projeto(projeto("  Backup\u3000"));
    auto b = salvar_projeto(projeto("Backup"));
    ASSERT_TRUE(a) << a.erro().texto;
    ASSERT_TRUE(b) << b.erro().texto;
    EXPECT_EQ(a->nome, "Backup");
    EXPECT_NE(a->id, b->id);
    EXPECT_TRUE(id_valido(a->id));
    // The clock is read before the first save and after the second, so the creation times are
    // bounded without knowing their exact values.
    EXPECT_GE(a->criadoMs, antes);
    EXPECT_LE(b->criadoMs, ms_unix(filetime_agora()));
    EXPECT_EQ(guardado(a->id), *a);
    // The file is named after the id and holds exactly the indented form, with nothing before or
    // after it.
    EXPECT_EQ(ler(arquivo(a->id + ".json")), escrever_projeto_json(*a));
}

// The name is judged after trimming, so a tab and a no-break space count as no name. The folder
// must still be empty afterwards: the refusal comes before anything is written.
TEST_F(Operacoes, SalvarRecusaNomeEmBrancoEIdInvalido) {
    auto branco = salvar_projeto(projeto(" \t\u00a0"));
    ASSERT_FALSE(branco);
    EXPECT_EQ(branco.erro().texto, "dê um nome ao projeto");
    EXPECT_TRUE(nomes(pasta()).empty());

    // The name is acceptable here, which leaves the hyphen in the id as the reason for the
    // refusal.
    auto hifen = salvar_projeto(projeto("x", "a-b"));
    ASSERT_FALSE(hifen);
    EXPECT_EQ(hifen.erro().texto, "id de projeto inválido");
}

// Saving over a readable project takes the editable fields from the argument, but the last run and
// the creation time from the stored file. The argument's run is dropped because the stored project
// has none, and its criadoMs of 5 loses to the stored 77.
TEST_F(Operacoes, SalvarExistenteGuardaExecucaoECriacao) {
    auto original = projeto("orig", "abc");
    original.criadoMs = 77;
    // gravar_projeto stores the record as given, with no trimming and no merging, so it can set up
    // states that salvar_projeto would change.
    ASSERT_TRUE(gravar_projeto(original));
    auto mudado = projeto(" novo ", "abc");
    mudado.destino = "/outro";
    mudado.ultimaExecucao = EXECUCAO;
    mudado.criadoMs = 5;
    auto r = salvar_projeto(mudado);
    ASSERT_TRUE(r) << r.erro().texto;
    EXPECT_EQ(r->nome, "novo");
    EXPECT_EQ(r->destino, "/outro");
    EXPECT_FALSE(r->ultimaExecucao);
    EXPECT_EQ(r->criadoMs, 77);
    EXPECT_EQ(guardado("abc"), *r);

    // An id that names no project creates it as sent.
    auto livre = projeto("livre", "Livre9");
    livre.ultimaExecucao = EXECUCAO;
    auto l = salvar_projeto(livre);
    ASSERT_TRUE(l) << l.erro().texto;
    EXPECT_EQ(*l, livre);
    EXPECT_EQ(guardado("Livre9"), livre);

    // A stored file that does not read is replaced by the argument.
    escrever(arquivo("quebrado.json"), "{");
    auto sobre = projeto("sobre", "quebrado");
    // With no readable record to take a creation time from, the 9 sent here is kept.
    sobre.criadoMs = 9;
    ASSERT_TRUE(salvar_projeto(sobre));
    EXPECT_EQ(guardado("quebrado"), sobre);
}

TEST_F(Operacoes, Excluir) {
    ASSERT_TRUE(gravar_projeto(projeto("x", "x1")));
    ASSERT_TRUE(excluir_projeto("x1"));
    EXPECT_FALSE(existe(arquivo("x1.json")));
    // The first case depends on the deletion above: deleting the same id twice fails with the
    // system's missing file message. An empty id or one holding a path is refused by the id check
    // instead, with its own message.
    const struct {
        std::string id, erro;
    } casos[] = {
        {"x1", velkora::teste::sem_arquivo()},
        {"", "id de projeto inválido"},
        {"../x1", "id de projeto inválido"},
    };
    for (const auto& c : casos) {
        auto r = excluir_projeto(c.id);
        ASSERT_FALSE(r) << c.id;
        EXPECT_EQ(r.erro().texto, c.erro);
    }
}

// A duplicate gets a new id, a new creation time and no last run, and keeps the rest. The name is
// not trimmed: " Fotos " plus " (cópia)" leaves two spaces in the middle. The source file must
// stay as it was.
TEST_F(Operacoes, Duplicar) {
    auto fonte = projeto(" Fotos ", "f1");
    fonte.ultimaExecucao = EXECUCAO;
    fonte.criadoMs = 3;
    fonte.ignorarPadroes = {"*.tmp"};
    ASSERT_TRUE(gravar_projeto(fonte));
    auto a = duplicar_projeto("f1");
    auto b = duplicar_projeto("f1");
    ASSERT_TRUE(a) << a.erro().texto;
    ASSERT_TRUE(b) << b.erro().texto;
    EXPECT_EQ(a->nome, " Fotos  (cópia)");
    EXPECT_NE(a->id, b->id);
    EXPECT_FALSE(a->ultimaExecucao);
    EXPECT_GT(a->criadoMs, 3);
    EXPECT_EQ(a->ignorarPadroes, fonte.ignorarPadroes);
    EXPECT_EQ(a->origens, fonte.origens);
    EXPECT_EQ(guardado(a->id), *a);
    EXPECT_EQ(guardado("f1"), fonte);

    // The suffix is added again without looking for an earlier one, so a copy of a copy carries it
    // twice.
    auto c = duplicar_projeto(a->id);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->nome, " Fotos  (cópia) (cópia)");

    auto falta = duplicar_projeto("nada");
    ASSERT_FALSE(falta);
    EXPECT_EQ(falta.erro().texto, velkora::teste::sem_arquivo());
}

// The stored time is that of the call, not the one in the argument, and the new run replaces the
// earlier one whole.
TEST_F(Operacoes, RegistrarExecucaoComAHoraDaChamada) {
    auto p = projeto("p", "r1");
    p.ultimaExecucao = Execucao{1, 1, 1, 1, 1, false};
    ASSERT_TRUE(gravar_projeto(p));
    const auto antes = ms_unix(filetime_agora());
    auto semhora = EXECUCAO;
    semhora.quandoMs = 0;
    ASSERT_TRUE(registrar_execucao("r1", semhora));
    const auto depois = ms_unix(filetime_agora());
    const auto e = guardado("r1").ultimaExecucao;
    ASSERT_TRUE(e);
    EXPECT_GE(e->quandoMs, antes);
    EXPECT_LE(e->quandoMs, depois);
    // The time can't be known beforehand, so it is copied from the result; the comparison then
    // checks the other five fields.
    auto esperado = EXECUCAO;
    esperado.quandoMs = e->quandoMs;
    EXPECT_EQ(*e, esperado);

    // Recording a run for a project that doesn't exist fails and must not create its file.
    auto falta = registrar_execucao("r2", EXECUCAO);
    ASSERT_FALSE(falta);
    EXPECT_EQ(falta.erro().texto, velkora::teste::sem_arquivo());
    EXPECT_FALSE(existe(arquivo("r2.json")));
}

TEST_F(Operacoes, ExportarSemAUltimaExecucao) {
    auto p = projeto("exp", "e1");
    p.ultimaExecucao = EXECUCAO;
    p.criadoMs = 12;
    ASSERT_TRUE(gravar_projeto(p));
    const auto destino = raiz_ / "fora/p.velkora";
    // The old content is longer than the export, so any part of it left behind would break the
    // comparison below.
    escrever(destino, std::string(5000, 'x'));
    ASSERT_TRUE(exportar_projeto("e1", destino));
    // Only the run is left out of the export; the id and the creation time go with it. The stored
    // project keeps its run.
    auto sem = p;
    sem.ultimaExecucao.reset();
    EXPECT_EQ(ler(destino), escrever_projeto_json(sem));
    EXPECT_EQ(guardado("e1"), p);

    const struct {
        std::string id, caminho, erro;
    } casos[] = {
        {"e1", raiz_ / "nao/existe/p.velkora", velkora::teste::sem_pasta()},
        {"e1", raiz_.caminho(), velkora::teste::eh_pasta()},
        {"e2", raiz_ / "p2.velkora", velkora::teste::sem_arquivo()},
        {"e-1", raiz_ / "p3.velkora", "id de projeto inválido"},
    };
    for (const auto& c : casos) {
        auto r = exportar_projeto(c.id, c.caminho);
        ASSERT_FALSE(r) << c.caminho;
        EXPECT_EQ(r.erro().texto, c.erro);
    }
    // A project that can't be loaded must leave no empty file at the chosen destination.
    EXPECT_FALSE(existe(raiz_ / "p2.velkora"));
}

// The id, run and creation time in the file are not used, so importing the same file twice gives
// two projects. An empty name is accepted here, though salvar_projeto refuses one.
TEST_F(Operacoes, ImportarComIdNovo) {
    auto p = projeto("", "ignorado");
    p.ultimaExecucao = EXECUCAO;
    p.criadoMs = 1;
    const auto origem = raiz_ / "p.velkora";
    escrever(origem, escrever_projeto_json(p));
    auto a = importar_projeto(origem);
    auto b = importar_projeto(origem);
    ASSERT_TRUE(a) << a.erro().texto;
    ASSERT_TRUE(b) << b.erro().texto;
    EXPECT_NE(a->id, b->id);
    EXPECT_NE(a->id, "ignorado");
    EXPECT_EQ(a->nome, "");
    EXPECT_FALSE(a->ultimaExecucao);
    EXPECT_GT(a->criadoMs, 1);
    EXPECT_EQ(guardado(a->id), *a);
    EXPECT_FALSE(existe(arquivo("ignorado.json")));

    // Broken JSON and JSON lacking required keys give the same message. The third file holds a
    // lone 0xE7 byte, which is not UTF-8, and fails with a different message.
    escrever(raiz_ / "texto.velkora", "não é json");
    escrever(raiz_ / "sem_campo.velkora", R"({"nome":"x"})");
    escrever(raiz_ / "latim.velkora", "{\"nome\":\"\xe7\"}");
    const struct {
        std::string caminho, erro;
    } casos[] = {
        {raiz_ / "texto.velkora", "este arquivo não é um projeto do Velkora Copy"},
        {raiz_ / "sem_campo.velkora", "este arquivo não é um projeto do Velkora Copy"},
        {raiz_ / "latim.velkora", "stream did not contain valid UTF-8"},
        {raiz_ / "falta.velkora", velkora::teste::sem_arquivo()},
    };
    for (const auto& c : casos) {
        auto r = importar_projeto(c.caminho);
        ASSERT_FALSE(r) << c.caminho;
        EXPECT_EQ(r.erro().texto, c.erro);
    }
    // Just the two imports that worked left a file; the refused ones added none.
    EXPECT_EQ(nomes(pasta()).size(), 2u);
}

}  // namespace
}  // namespace velkora::projetos::teste
