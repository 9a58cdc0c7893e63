/*
 * Hands files to GravacaoAtras for closing and checks that terminar leaves none of them open and
 * that each one's content reached the disk.
 */
#include "motor/gravacao.h"

#include <gtest/gtest.h>

#include <string>

#include "temporario_teste.h"

namespace motor {
namespace {

class Gravacao : public teste::PastaTemporaria {};

TEST_F(Gravacao, CadaArquivoEntregueFechadoAoTerminar) {
    // More files than the hand-over holds, so the workers' side also waits.
    constexpr int ARQUIVOS = 3 * static_cast<int>(CAPACIDADE_GRAVACAO);
    for (const std::uint64_t threads : {0u, 3u}) {
        SCOPED_TRACE(threads);
        // Counted before GravacaoAtras exists, so whatever it opens itself must be gone by the
        // second count too.
        const auto descritores = teste::descritores_abertos();
        {
            GravacaoAtras gravacao(threads, false);
            for (int i = 0; i < ARQUIVOS; ++i) {
                // Both rounds share one folder, so the thread count keeps their names apart, as in
                // 0-5 and 3-5.
                const std::string nome = caminho(std::to_string(threads) + "-" + std::to_string(i));
                auto arquivo = Arquivo::abrir(
                    nome, {.ler = false, .escrever = true, .criacao = Criacao::novo});
                ASSERT_TRUE(arquivo);
                const std::string dados = "arquivo " + std::to_string(i);
                ASSERT_TRUE(arquivo->escrever_tudo(
                    reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size()));
                gravacao.entregar(std::move(*arquivo), dados.size());
            }
            // The count comes while gravacao is still alive, so terminar must do the closing, not
            // the destructor.
            gravacao.terminar();
            EXPECT_EQ(teste::descritores_abertos(), descritores);
        }
        for (int i = 0; i < ARQUIVOS; ++i) {
            EXPECT_EQ(conteudo(caminho(std::to_string(threads) + "-" + std::to_string(i))),
                      "arquivo " + std::to_string(i));
        }
    }
}

}  // namespace
}  // namespace motor
