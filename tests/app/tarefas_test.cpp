// Journals left by interrupted copies: their listing, resuming one (the copy
// skips what was done and replaces what was being written) and discarding one.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "arquivo_texto.h"
#include "escrita_atomica.h"
#include "fila_teste.h"
#include "mensagens_sistema.h"
#include "motor/win/win.h"
#include "tarefas/interrompidas.h"
#include "tempo.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

class Tarefas : public FilaTeste {
  protected:
    std::string pasta_tarefas_teste() const { return caminho("appdata/VelkoraCopy/tarefas"); }

    // A journal as an earlier run left it, in the file `nome`.
    void diario(const std::string& nome, const std::string& id, const std::string& pedido_json,
                std::int64_t inicio) const {
        fs::create_directories(pasta_tarefas_teste());
        std::ofstream(pasta_tarefas_teste() + "/" + nome)
            << R"({"id":")" << id << R"(","pedido":)" << pedido_json << R"(,"inicio":)" << inicio
            << R"(,"inicioMs":)" << ms_unix(inicio) << "}";
    }

    std::vector<std::string> nomes_em_tarefas() const {
        std::vector<std::string> nomes;
        for (const auto& e : fs::directory_iterator(pasta_tarefas_teste()))
            nomes.push_back(e.path().filename().string());
        std::sort(nomes.begin(), nomes.end());
        return nomes;
    }

    Resposta listar_tarefas() { return tarefas_interrompidas(p().app, argumentos("{}")); }
    Resposta retomar(const std::string& args) {
        return retomar_tarefa(p().app, *p().copias, argumentos(args));
    }
    Resposta descartar(const std::string& args) {
        return descartar_tarefa(p().app, argumentos(args));
    }
};

std::string orfao() {
    char texto[32];
    std::snprintf(texto, sizeof texto, ".vk%x-2.tmp", motor::id_processo() + 1);
    return texto;
}

TEST_F(Tarefas, ListagemDosDiariosInterrompidos) {
    EXPECT_EQ(valor(listar_tarefas()), vjson::Documento::array());
    fs::create_directories(pasta_tarefas_teste());
    EXPECT_EQ(valor(listar_tarefas()), vjson::Documento::array());

    const auto p1 = pedido({"A/o"}, "A/d");
    diario("c200.json", "c200", p1, FILETIME_1970 + 2000000);
    diario("sem-extensao", "outro", p1, FILETIME_1970 + 1000000);
    diario("c300.json", "c300", p1, FILETIME_1970 - 10000);  // before 1970
    // Left in place, unlisted: not a journal, a folder, not UTF-8, and the
    // atomic writer's half-written file beside a journal.
    std::ofstream(pasta_tarefas_teste() + "/lixo.json") << "{\"id\":1}";
    fs::create_directories(pasta_tarefas_teste() + "/pasta.json");
    std::ofstream(pasta_tarefas_teste() + "/latin1.json") << "{\"id\":\"\xe9\"}";
    diario(".c400.json.12-0.tmp", "c400", p1, FILETIME_1970);
    // The journal of a copy running here.
    PedidoCopia lido;
    ASSERT_EQ(vjson::ler_argumento(argumentos(p1), [&](vjson::Fonte& f) { return ler(f, lido); }),
              std::nullopt);
    const auto ativo = gravar_diario(lido);
    ASSERT_TRUE(ativo);

    const auto lista = valor(listar_tarefas());
    ASSERT_EQ(lista.size(), 3u);
    EXPECT_EQ(lista[0]["id"], "c300");
    EXPECT_EQ(lista[0]["inicioMs"], -1);
    EXPECT_EQ(lista[1]["id"], "outro");
    EXPECT_EQ(lista[2]["id"], "c200");
    std::vector<std::string> chaves;
    for (const auto& [chave, v] : lista[2].items())
        chaves.push_back(chave);
    EXPECT_EQ(chaves, (std::vector<std::string>{"id", "pedido", "inicio", "inicioMs"}));
    EXPECT_EQ(lista[2]["pedido"]["destino"], caminho("A/d"));
    EXPECT_EQ(lista[2]["pedido"].size(), 25u);
    EXPECT_EQ(nomes_em_tarefas().size(), 8u);  // nothing was touched
    apagar_diario(*ativo);

    // Both forms of a journal are read; the reader's errors carry their place.
    EXPECT_TRUE(ler_diario(R"(["c1",)" + p1 + R"(,1,2])"));
    EXPECT_EQ(ler_diario(R"(["c1"])").erro().texto,
              "invalid length 1, expected struct Diario with 4 elements at line 1 column 6");
    EXPECT_EQ(ler_diario(R"({"id":"c1","pedido":)" + p1 + R"(,"inicio":1,"inicioMs":0} x)")
                  .erro()
                  .texto.substr(0, 24),
              "trailing characters at l");
    EXPECT_EQ(
        ler_diario(R"({"id":"c1","pedido":)" + p1 + R"(,"inicio":1})").erro().texto.substr(0, 26),
        "missing field `inicioMs` a");
}

TEST(NomesDoEscritorAtomico, SoOsTemporariosDele) {
    const struct {
        const char* nome;
        bool temporario;
    } casos[] = {
        {".c1.json.123-0.tmp", true}, {".fila.json.9-17.tmp", true}, {"c1.json.123-0.tmp", false},
        {".c1.json", false},          {".123-0.tmp", false},         {".c1.json.12a-0.tmp", false},
        {".c1.json.12-.tmp", false},  {".c1.json.-3.tmp", false},    {".c1.json.1-2.TMP", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(eh_temporario_atomico(c.nome), c.temporario) << c.nome;
}

TEST_F(Tarefas, IdsQueNaoSaoLetrasEDigitos) {
    for (const char* id : {"", "a/b", "a\\\\b", "c1.json", "..", "c\xc3\xa9", "c 1"}) {
        const auto args = std::string(R"({"id":")") + id + "\"}";
        EXPECT_EQ(recusa(retomar(args)), "id inválido") << id;
        EXPECT_EQ(recusa(descartar(args)), "id inválido") << id;
    }
    EXPECT_FALSE(fs::exists(caminho("appdata")));  // the disk was not touched
    EXPECT_EQ(recusa(retomar("{}")), "command retomar_tarefa missing required key id");
    EXPECT_EQ(recusa(descartar(R"({"id":7})")),
              "invalid args `id` for command `descartar_tarefa`: invalid type: integer `7`, "
              "expected a string");

    EXPECT_EQ(recusa(retomar(R"({"id":"c9"})")), teste::sem_arquivo());
    EXPECT_EQ(recusa(descartar(R"({"id":"c9"})")), teste::sem_arquivo());
    // No place for the journals at all.
    fs::remove_all(caminho("appdata"));
    std::ofstream(caminho("appdata")) << "";
    EXPECT_EQ(recusa(retomar(R"({"id":"c9"})")), "pasta de tarefas indisponível");
    EXPECT_EQ(valor(listar_tarefas()), vjson::Documento::array());
}

TEST_F(Tarefas, DescartarApagaEDeixaOsRestosSoQuandoLegivel) {
    diario("c1.json", "c1", pedido({"A/o"}, "A/d"), FILETIME_1970);
    fs::create_directories(caminho("A/d/o"));
    std::ofstream(caminho("A/d/o/" + orfao())) << "resto";
    std::ofstream(pasta_tarefas_teste() + "/c2.json") << "lixo";
    std::ofstream(pasta_tarefas_teste() + "/c3.json") << "\xff";

    EXPECT_EQ(valor(descartar(R"({"id":"c2"})")), vjson::Documento(nullptr));
    EXPECT_EQ(valor(descartar(R"({"id":"c3"})")), vjson::Documento(nullptr));
    EXPECT_EQ(valor(descartar(R"({"id":"c1"})")), vjson::Documento(nullptr));
    EXPECT_TRUE(nomes_em_tarefas().empty());
    aguardar_que([&] { return !fs::exists(caminho("A/d/o/" + orfao())); }, "clean-up");
    // A folder under the journal's name cannot be deleted.
    fs::create_directories(pasta_tarefas_teste() + "/c4.json");
    EXPECT_EQ(recusa(descartar(R"({"id":"c4"})")), teste::eh_pasta());
}

TEST_F(Tarefas, RetomadaPulaOQueFoiFeitoESubstituiOQueEstavaSendoEscrito) {
    motor::teste::construir(caminho("A/o"),
                            {{"feito.txt", "pronto"}, {"meio.txt", "inteiro"}, {"novo.txt"}});
    // Before the interruption: "feito" was copied whole (same size and time);
    // "meio" was being written after the copy's start. Another process's
    // temporary file lies beside them.
    const auto inicio = motor::para_filetime({std::time(nullptr) - 3600, 0});
    motor::teste::construir(caminho("A/d/o"), {{"feito.txt", "pronto"}, {"meio.txt", "in"}});
    // The C runtime sets times to the whole second on Windows: the source's
    // goes through it too, so that both match.
    fs::last_write_time(caminho("A/o/feito.txt"), fs::last_write_time(caminho("A/o/feito.txt")));
    fs::last_write_time(caminho("A/d/o/feito.txt"), fs::last_write_time(caminho("A/o/feito.txt")));
    std::ofstream(caminho("A/d/o/" + orfao())) << "resto";
    auto pedido_json = pedido({"A/o"}, "A/d");
    pedido_json.replace(pedido_json.find("\"substituir\""), 12, "\"pular\"");
    diario("c5.json", "c5", pedido_json, static_cast<std::int64_t>(inicio));

    const auto id = valor(retomar(R"({"id":"c5"})"));
    EXPECT_EQ(id, 1);
    EXPECT_FALSE(fs::exists(pasta_tarefas_teste() + "/c5.json"));
    const auto relatorio = concluida(p(), 1);
    // "meio" and "novo", and the two files every test origin holds.
    EXPECT_EQ(relatorio["arquivosCopiados"], 4);
    ASSERT_EQ(relatorio["pulados"].size(), 1u);
    EXPECT_EQ(relatorio["pulados"][0]["caminho"], caminho("A/o/feito.txt"));
    EXPECT_EQ(relatorio["pulados"][0]["motivo"], "identico");
    ASSERT_EQ(relatorio["substituidos"].size(), 1u);
    EXPECT_EQ(relatorio["substituidos"][0], caminho("A/d/o/meio.txt"));
    aguardar_que([&] { return !fs::exists(caminho("A/d/o/" + orfao())); }, "clean-up");
    EXPECT_EQ(motor::teste::ler_arvore(caminho("A/d/o")), motor::teste::ler_arvore(caminho("A/o")));
    // Ended normally: its new journal is gone too.
    aguardar_fim(p(), 1);
    EXPECT_TRUE(nomes_em_tarefas().empty());
}

TEST_F(Tarefas, OJornalAntigoSoSaiDepoisQueACopiaNovaComeca) {
    const auto inicio = FILETIME_1970 + 12345678;
    diario("c6.json", "c6", pedido({"A/lento"}, "A/d", true), inicio);
    motor::injecao::falhar(
        {"criar_thread", motor::injecao::Erro::sem_recursos, 1, false, "copia-1"});
    EXPECT_EQ(recusa(retomar(R"({"id":"c6"})")),
              motor::mensagem_sistema(motor::injecao::erro_de(motor::injecao::Erro::sem_recursos)));
    EXPECT_EQ(nomes_em_tarefas(), (std::vector<std::string>{"c6.json"}));

    EXPECT_EQ(valor(retomar(R"({"id":"c6"})")), 2);
    std::vector<std::string> nomes;
    aguardar_que(
        [&] {
            nomes.clear();
            for (const auto& n : nomes_em_tarefas())
                if (!eh_temporario_atomico(n)) nomes.push_back(n);
            return !nomes.empty() && nomes != std::vector<std::string>{"c6.json"};
        },
        "the new journal");
    ASSERT_EQ(nomes.size(), 1u);
    // Through the layer: on Windows the rename that named it may still hold it
    // for deletion, which an open not sharing deletion is refused.
    std::string texto;
    ASSERT_EQ(ler_arquivo_utf8(pasta_tarefas_teste() + "/" + nomes[0], texto), std::nullopt);
    const auto novo = ler_diario(texto);
    ASSERT_TRUE(novo) << novo.erro().texto;
    EXPECT_EQ(novo->id + ".json", nomes[0]);
    EXPECT_EQ(novo->inicio, inicio);
    EXPECT_EQ(novo->inicioMs, 1234);
    EXPECT_EQ(novo->pedido.retomarDesde, inicio);
    // A copy running here is not offered as interrupted, and its own journal
    // can be neither resumed (a second job on its destination) nor discarded.
    EXPECT_EQ(valor(listar_tarefas()), vjson::Documento::array());
    const std::string proprio = R"({"id":")" + novo->id + R"("})";
    EXPECT_EQ(recusa(retomar(proprio)), "essa cópia ainda está rodando");
    EXPECT_EQ(recusa(descartar(proprio)), "essa cópia ainda está rodando");
    EXPECT_EQ(nomes_em_tarefas(), nomes);
    EXPECT_EQ(copias_em_execucao(*p().copias).size(), 1u);
    EXPECT_EQ(p().copias->proximo_id.load(), 2u);
}

}  // namespace
}  // namespace velkora
