// Temporary names of runs that share a folder within one process: each run
// draws its numbers from a range of its own, a name found taken is neither
// used nor deleted, and a run's end leaves alone a file another copy holds.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "copia_teste.h"
#include "motor/copiar.h"
#include "motor/executar.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
namespace ra = resultado_arquivo;

class Temporarios : public teste::CopiaTeste {
  protected:
    void SetUp() override {
        CopiaTeste::SetUp();
        opcoes_.seJaExistir = SeJaExistir::substituir;
    }

    // A replacement of b.txt with a.txt: it always writes under a temporary name.
    ItemCopia substituicao() {
        const auto origem = criar("a.txt", "novo");
        const auto destino = criar("b.txt", "velho");
        return item(origem, destino);
    }
};

TEST_F(Temporarios, NomeDeOutraExecucaoNaoEUsadoNemApagado) {
    const ItemCopia i = substituicao();
    ContextoCopia& c = contexto();
    // The first names another writer in this folder has taken.
    const auto n = c.contador_temporarios.load();
    const auto alheio0 = criar(nome_temporario(id_processo(), n), "alheio 0");
    const auto alheio1 = criar(nome_temporario(id_processo(), n + 1), "alheio 1");
    BufferAlinhado buffer(LIMITE_ARQUIVO_PEQUENO);

    const ResultadoArquivo r = copiar_arquivo(i, c, buffer, std::nullopt);
    apagar_temporarios(c);

    EXPECT_TRUE(std::holds_alternative<ra::Copiado>(r));
    EXPECT_EQ(conteudo(i.destino), "novo");
    EXPECT_EQ(conteudo(alheio0), "alheio 0");
    EXPECT_EQ(conteudo(alheio1), "alheio 1");
}

TEST_F(Temporarios, DuasExecucoesDoProcessoNuncaTiramOMesmoNome) {
    const ItemCopia i = substituicao();
    // Each run's name stays in its set: the final rename fails.
    injecao::falhar({"renomear", injecao::Erro::entrada_saida, 1, true, "b.txt"});
    ContextoCopia principal(opcoes_, 4 * teste::MIB, progresso_, controle_);
    ContextoCopia conflitos(opcoes_, 4 * teste::MIB, progresso_, controle_);
    BufferAlinhado buffer(LIMITE_ARQUIVO_PEQUENO);

    (void)copiar_arquivo(i, principal, buffer, std::nullopt);
    (void)copiar_arquivo(i, conflitos, buffer, std::nullopt);

    ASSERT_EQ(principal.temporarios.size(), 1u);
    ASSERT_EQ(conflitos.temporarios.size(), 1u);
    EXPECT_NE(*principal.temporarios.begin(), *conflitos.temporarios.begin());
    EXPECT_EQ(conteudo(i.destino), "velho");
}

TEST_F(Temporarios, FimDaExecucaoSoApagaOQueNinguemSegura) {
    if (!links_simbolicos()) GTEST_SKIP() << "este sistema não cria links simbólicos";
    const struct {
        const char* nome;
        bool travado;
        bool link;
        bool apagado;
    } casos[] = {
        {"livre", false, false, true},
        {"travado por outra cópia", true, false, false},
        {"um link posto no lugar", false, true, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        contexto_.reset();
        ContextoCopia& contexto_run = contexto();
        const Caminho nome = caminho(nome_temporario(id_processo(), 7));
        fs::remove(nome);
        const auto alvo = criar("alvo.txt", "alvo");
        if (c.link) {
            fs::create_symlink(alvo, nome);
        } else {
            criar(fs::path(nome).filename().string(), "escrevendo");
        }
        std::optional<Arquivo> outra;
        if (c.travado) {
            auto aberto = Arquivo::abrir(nome, {});
            ASSERT_TRUE(aberto);
            ASSERT_TRUE(aberto->bloquear_exclusivo());
            outra = std::move(*aberto);
        }
        contexto_run.temporarios.insert(nome);

        apagar_temporarios(contexto_run);

        EXPECT_TRUE(contexto_run.temporarios.empty());
        EXPECT_EQ(existe(nome), !c.apagado);
        EXPECT_EQ(conteudo(alvo), "alvo");
    }
}

}  // namespace
}  // namespace motor
