// Temporary names of runs that share a folder within one process: each run
// counts its files from 0, so a name may already be another run's.
#include <gtest/gtest.h>

#include "motor/copiar.h"
#include "motor/executar.h"
#include "temporario_teste.h"

namespace motor {
namespace {

class Temporarios : public teste::PastaTemporaria {};

TEST_F(Temporarios, NomeDeOutraExecucaoNaoEUsadoNemApagado) {
    const auto origem = criar("a.txt", "novo");
    const auto destino = criar("b.txt", "velho");
    // The first names another run of this process is writing under.
    const auto alheio0 = criar(nome_temporario(id_processo(), 0), "alheio 0");
    const auto alheio1 = criar(nome_temporario(id_processo(), 1), "alheio 1");

    Opcoes opcoes;
    opcoes.seJaExistir = SeJaExistir::substituir;
    const auto r = executar_lista({{origem, destino}}, opcoes, std::make_shared<Progresso>(),
                                  std::make_shared<Controle>());
    EXPECT_TRUE(r.erros.empty()) << r.erros.front().mensagem;
    EXPECT_EQ(r.arquivos_copiados, 1u);
    EXPECT_EQ(conteudo(destino), "novo");
    EXPECT_EQ(conteudo(alheio0), "alheio 0");
    EXPECT_EQ(conteudo(alheio1), "alheio 1");
}

}  // namespace
}  // namespace motor
