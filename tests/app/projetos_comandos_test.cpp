// The project commands as the dispatcher's table holds them: arguments read by
// key, replies as JSON, failures as the page's texts.
#include <gtest/gtest.h>

#include "app/aplicacao_falsa.h"
#include "app/mensagens_sistema.h"
#include "app/projetos_ambiente.h"
#include "json/escrita.h"
#include "projetos/comandos.h"
#include "projetos/loja.h"
#include "projetos/operacoes.h"

namespace velkora::projetos::teste {
namespace {

// Drives the project commands by name, as the page would, and compares whole replies as text.
// SetUp fills tabela_ from comandos_projetos and registers a pending project in app_; chamar then
// parses the arguments, finds the command and turns its result or refusal into a string. Several
// tests begin with salvo, which stores this body through the command itself, and then check the
// files and the store behind the reply. The body carries no id, so saving it creates a new
// project, and the blanks around the name are there to be trimmed.
constexpr std::string_view PROJETO =
    R"({"nome":" Fotos ","origens":["/a"],"destino":"/b","modo":"copiar",)"
    R"("seJaExistir":"pular","verificar":true,"manterDatas":true,"ignorarOcultos":false})";
// quandoMs is zero on purpose: the stored run must carry a later time than the one sent.
constexpr std::string_view EXECUCAO =
    R"({"quandoMs":0,"bytes":1,"arquivos":2,"duracaoMs":3,"erros":0,"cancelada":false})";

// Holds one application and one command table per test, so a pending project taken in one test is
// still there in the next.
class Comandos : public AmbienteProjetos {
  protected:
    void SetUp() override {
        AmbienteProjetos::SetUp();
        // The state has to be registered in the application, because tomar_projeto_pendente looks
        // for it there and refuses when it is absent.
        app_->registrar(std::make_shared<ProjetoPendente>("p42"));
        for (auto& c : comandos_projetos([this](const std::string& c) { marcados_.push_back(c); }))
            tabela_.push_back(std::move(c));
    }

    // The reply as the page receives it: compact JSON, or the rejection's text.
    std::string chamar(std::string_view nome, std::string_view argumentos = "{}") {
        vjson::Documento d;
        // The prefixes keep the outcomes apart in a plain string comparison: "argumentos" for text
        // that is not JSON, "recusa" for a command's failure, "desconhecido" for a name not in the
        // table.
        if (auto e = vjson::ler_documento(argumentos, d)) return "argumentos: " + *e;
        for (const auto& c : tabela_) {
            if (c.nome != nome) continue;
            auto r = c.executar(app_, vjson::como_argumento(d));
            return r ? vjson::escrever(*r, vjson::Forma::compacta) : "recusa: " + r.erro().texto;
        }
        return "desconhecido";
    }

    // The value goes in as raw JSON, so a string must bring its own quotes: com("id", "5") sends a
    // number and com("id", "\"nada\"") a string.
    static std::string com(std::string_view chave, std::string_view valor) {
        return "{\"" + std::string(chave) + "\":" + std::string(valor) + "}";
    }

    Projeto salvo() {
        auto p = ler_projeto_json(chamar("salvar_projeto", com("projeto", PROJETO)));
        // A function that returns a value cannot use ASSERT, so a failure is recorded here and the
        // test goes on with an empty project.
        EXPECT_TRUE(p) << p.erro().texto;
        return p ? *p : Projeto{};
    }

    std::shared_ptr<AplicacaoFalsa> app_ = std::make_shared<AplicacaoFalsa>();
    std::vector<Comando> tabela_;
    std::vector<std::string> marcados_;
};

TEST_F(Comandos, TabelaSincrona) {
    std::vector<std::string_view> nomes;
    for (const auto& c : tabela_) {
        nomes.push_back(c.nome);
        EXPECT_EQ(c.execucao, velkora::Execucao::sincrona) << c.nome;
    }
    // Both the names and their order are compared, so adding or moving a command means changing
    // this list.
    EXPECT_EQ(nomes, (std::vector<std::string_view>{
                         "listar_projetos", "salvar_projeto", "excluir_projeto", "duplicar_projeto",
                         "registrar_execucao", "exportar_projeto", "importar_projeto",
                         "criar_atalho", "tomar_projeto_pendente"}));
}

TEST_F(Comandos, ListarESalvar) {
    EXPECT_EQ(chamar("listar_projetos"), "[]");
    const auto a = salvo();
    EXPECT_EQ(a.nome, "Fotos");
    auto b = a;
    // Without the id the copy is stored as a new project; gravar_projeto_novo fills in the id that
    // the listing below must show.
    b.id.clear();
    b.nome = "álbum";
    ASSERT_TRUE(gravar_projeto_novo(b));
    auto c = a;
    c.id.clear();
    c.nome = "Zeta";
    ASSERT_TRUE(gravar_projeto_novo(c));
    // Compared in lower case, "fotos" and "zeta" come before "álbum", because á is U+00E1 and lies
    // beyond z.
    EXPECT_EQ(chamar("listar_projetos"), "[" + escrever_projeto_compacto(a) + "," +
                                             escrever_projeto_compacto(c) + "," +
                                             escrever_projeto_compacto(b) + "]");

    auto mudado = a;
    mudado.destino = "/c";
    // The page cannot change the creation time: it sends 1, and the reply still has the time of
    // the first save.
    mudado.criadoMs = 1;
    auto esperado = mudado;
    esperado.criadoMs = a.criadoMs;
    EXPECT_EQ(chamar("salvar_projeto", com("projeto", escrever_projeto_compacto(mudado))),
              escrever_projeto_compacto(esperado));
}

TEST_F(Comandos, RecusasDosArgumentosEDoCorpo) {
    // One real project gives the cases below a valid id, so that they fail for the argument under
    // test.
    const auto a = salvo();
    // Wrong arguments are refused with the key and the command in the text, before the store is
    // asked. A list is also read as a project, by position: the empty one fails at length 1, the
    // place of the name, since the id may be left out, and thirteen values are one more than the
    // twelve fields.
    const struct {
        std::string comando, argumentos, resposta;
    } casos[] = {
        {"salvar_projeto", "{}", "recusa: command salvar_projeto missing required key projeto"},
        {"salvar_projeto", com("projeto", R"({"nome":"x"})"),
         "recusa: invalid args `projeto` for command `salvar_projeto`: missing field `origens`"},
        {"salvar_projeto", com("projeto", "[]"),
         "recusa: invalid args `projeto` for command `salvar_projeto`: invalid length 1, "
         "expected struct Projeto with 12 elements"},
        {"salvar_projeto", com("projeto", R"(["","x",[],"","","",false,false,false,[],null,0,1])"),
         "recusa: invalid args `projeto` for command `salvar_projeto`: invalid length 13, "
         "expected fewer elements in array"},
        {"salvar_projeto", com("projeto", R"({"nome":" ","origens":[],"destino":"","modo":"",
            "seJaExistir":"","verificar":true,"manterDatas":true,"ignorarOcultos":true})"),
         "recusa: dê um nome ao projeto"},
        {"excluir_projeto", com("id", "5"),
         "recusa: invalid args `id` for command `excluir_projeto`: invalid type: integer `5`, "
         "expected a string"},
        {"excluir_projeto", com("id", "\"nada\""), "recusa: " + velkora::teste::sem_arquivo()},
        {"duplicar_projeto", com("id", "\"a-b\""), "recusa: id de projeto inválido"},
        {"registrar_execucao", com("execucao", EXECUCAO),
         "recusa: command registrar_execucao missing required key id"},
        {"registrar_execucao", R"({"id":")" + a.id + R"(","execucao":{"quandoMs":1}})",
         "recusa: invalid args `execucao` for command `registrar_execucao`: missing field `bytes`"},
        {"registrar_execucao", R"({"id":"nada","execucao":)" + std::string(EXECUCAO) + "}",
         "recusa: " + velkora::teste::sem_arquivo()},
        {"exportar_projeto", com("id", "\"" + a.id + "\""),
         "recusa: command exportar_projeto missing required key caminho"},
        {"importar_projeto", com("caminho", "null"),
         "recusa: invalid args `caminho` for command `importar_projeto`: invalid type: null, "
         "expected a string"},
        {"importar_projeto", com("caminho", vjson::Documento(arquivo("nada.velkora")).dump()),
         "recusa: " + velkora::teste::sem_arquivo()},
        {"criar_atalho", "{}", "recusa: command criar_atalho missing required key id"},
        {"criar_atalho", com("id", "\"nada\""), "recusa: " + velkora::teste::sem_arquivo()},
    };
    for (const auto& c : casos)
        EXPECT_EQ(chamar(c.comando, c.argumentos), c.resposta) << c.comando << " " << c.argumentos;
    // After all the refusals the folder still holds one file, with no run recorded in it.
    EXPECT_EQ(nomes(pasta()), std::vector<std::string>{a.id + ".json"});
    EXPECT_EQ(carregar_projeto(a.id)->ultimaExecucao, std::nullopt);
    EXPECT_TRUE(marcados_.empty());
}

TEST_F(Comandos, ExcluirDuplicarERegistrar) {
    const auto a = salvo();
    const auto id = com("id", "\"" + a.id + "\"");
    auto copia = ler_projeto_json(chamar("duplicar_projeto", id));
    ASSERT_TRUE(copia) << copia.erro().texto;
    EXPECT_EQ(copia->nome, "Fotos (cópia)");
    // The reply must equal what was stored, new id included.
    EXPECT_EQ(*carregar_projeto(copia->id), *copia);

    EXPECT_EQ(chamar("registrar_execucao",
                     R"({"id":")" + a.id + R"(","execucao":)" + std::string(EXECUCAO) + "}"),
              "null");
    // The project is loaded again because the command answers null, so the effect shows only in
    // the store.
    const auto e = carregar_projeto(a.id)->ultimaExecucao;
    ASSERT_TRUE(e);
    EXPECT_GT(e->quandoMs, 0);
    EXPECT_EQ(e->arquivos, 2u);

    EXPECT_EQ(chamar("excluir_projeto", id), "null");
    // Deleting the original leaves the copy, which has a file of its own.
    EXPECT_EQ(nomes(pasta()), std::vector<std::string>{copia->id + ".json"});
}

TEST_F(Comandos, ExportarEImportar) {
    const auto a = salvo();
    // Recorded after a was read, so a has no last run while the stored project does.
    ASSERT_TRUE(projetos::registrar_execucao(a.id, Execucao{}));
    const auto caminho = raiz_ / "saida.velkora";
    // dump quotes and escapes the path, so it stays valid JSON whatever characters the temporary
    // folder has.
    EXPECT_EQ(chamar("exportar_projeto", R"({"id":")" + a.id + R"(","caminho":)" +
                                             vjson::Documento(caminho).dump() + "}"),
              "null");
    // The exported text equals a without the run: the last execution stays out of the file.
    EXPECT_EQ(ler(caminho), escrever_projeto_json(a));

    auto importado = ler_projeto_json(
        chamar("importar_projeto", com("caminho", vjson::Documento(caminho).dump())));
    ASSERT_TRUE(importado) << importado.erro().texto;
    // An import gets a fresh id, so bringing back an export does not replace the project it came
    // from.
    EXPECT_NE(importado->id, a.id);
    EXPECT_EQ(importado->nome, a.nome);
    EXPECT_EQ(*carregar_projeto(importado->id), *importado);

    // Valid JSON of the wrong shape gets the page's own message instead of a parser's text.
    escrever(raiz_ / "outro.velkora", "[1,2,3]");
    EXPECT_EQ(chamar("importar_projeto",
                     com("caminho", vjson::Documento(raiz_ / "outro.velkora").dump())),
              "recusa: este arquivo não é um projeto do Velkora Copy");
}

TEST_F(Comandos, CriarAtalho) {
#ifdef _WIN32
    GTEST_SKIP() << "a área de trabalho do Windows é a pasta do próprio usuário, que um teste "
                    "não pode pôr dentro da sua";
#endif
    // The base SetUp leaves this variable alone, so the test has to aim it at its own folder
    // before creating the launcher.
    setenv("XDG_DESKTOP_DIR", (raiz_ / "mesa").c_str(), 1);
    const auto a = salvo();
    const auto esperado = raiz_ / "mesa/Fotos.desktop";
    // The reply is the launcher's path as a JSON string, the same path the callback receives.
    EXPECT_EQ(chamar("criar_atalho", com("id", "\"" + a.id + "\"")),
              vjson::Documento(esperado).dump());
    EXPECT_TRUE(existe(esperado));
    EXPECT_EQ(marcados_, std::vector<std::string>{esperado});
}

TEST_F(Comandos, ProjetoPendenteUmaVez) {
    EXPECT_EQ(chamar("tomar_projeto_pendente"), "\"p42\"");
    // The first call took the project out of the state, so the second finds nothing and answers
    // null, not a refusal.
    EXPECT_EQ(chamar("tomar_projeto_pendente"), "null");

    tabela_ = comandos_projetos([](const std::string&) {});
    // This application never had the state registered, which is an error and not the same as an
    // empty state.
    app_ = std::make_shared<AplicacaoFalsa>();
    EXPECT_EQ(chamar("tomar_projeto_pendente"), "recusa: estado não registrado");
}

}  // namespace
}  // namespace velkora::projetos::teste
