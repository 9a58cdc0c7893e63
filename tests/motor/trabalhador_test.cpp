#include "motor/trabalhador.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "cache_teste.h"
#include "copia_teste.h"
#include "motor/blocos.h"
#include "motor/copiar.h"
#include "motor/gravacao.h"
#include "motor/verificacao.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
using teste::ARQUIVOS_SEM_NOME;
using teste::bytes;
using teste::esperar_que;
using teste::MIB;
using teste::tem_conteudo;

TEST(TamanhoLote, LidoComoOSistemaDescreve) {
    const struct {
        std::optional<std::string_view> valor;
        std::uint64_t esperado;
    } casos[] = {
        {"32", 32},
        {"+32", 32},
        {"1", 1},
        {"007", 7},
        {"18446744073709551615", 18446744073709551615u},
        {std::nullopt, LOTE_PADRAO},
        {"", LOTE_PADRAO},
        {"+", LOTE_PADRAO},
        {"++32", LOTE_PADRAO},
        {" 32", LOTE_PADRAO},
        {"32 ", LOTE_PADRAO},
        {"-32", LOTE_PADRAO},
        {"0", LOTE_PADRAO},
        {"+0", LOTE_PADRAO},
        {"abc", LOTE_PADRAO},
        {"3a", LOTE_PADRAO},
        {"0x20", LOTE_PADRAO},
        {"18446744073709551616", LOTE_PADRAO},
        {"\xff\xfe", LOTE_PADRAO},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(ler_tamanho_lote(c.valor), c.esperado) << (c.valor ? *c.valor : "(ausente)");
    }
}

class Trabalhador : public teste::CopiaTeste {
  protected:
    void SetUp() override {
        CopiaTeste::SetUp();
        fs::create_directories(caminho("o"));
        fs::create_directories(caminho("d"));
    }

    // `n` new files of `tamanho` bytes, o/0 … o/n-1, to be copied into d.
    std::vector<ItemCopia> arquivos(int n, std::uint64_t tamanho) {
        std::vector<ItemCopia> itens;
        for (int k = 0; k < n; ++k) {
            const std::string nome = std::to_string(k);
            itens.push_back(item(criar("o/" + nome, bytes(tamanho, k)), caminho("d/" + nome)));
        }
        return itens;
    }

    // Runs one worker over these batches on the calling thread.
    void trabalhar(std::vector<std::vector<ItemCopia>> lotes) {
        auto [emissor, receptor] = criar_canal<std::vector<ItemCopia>>(lotes.size() + 1);
        for (auto& lote : lotes)
            ASSERT_TRUE(emissor.enviar(std::move(lote)));
        emissor.fechar();
        trabalhador_copia(std::move(receptor), contexto(), resultado_);
    }

    // Empty folders and a fresh run for the next case of a table.
    void recomecar() {
        fs::remove_all(caminho("o"));
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("o"));
        fs::create_directories(caminho("d"));
        progresso_ = std::make_shared<Progresso>();
        resultado_.resultado = {};
        contexto_.reset();
        injecao::limpar();
    }

    ResultadoCompartilhado resultado_;
};

TEST_F(Trabalhador, ArquivoAtualACada32PequenosESempreParaOsGrandes) {
    const struct {
        const char* nome;
        int quantos;
        std::uint64_t tamanho;
        bool mostrado;
    } casos[] = {
        {"31 pequenos", 31, 10, false},
        {"32 pequenos: o 32º", 32, 10, true},
        {"um de 1 MiB exato é pequeno", 1, MIB, false},
        {"um de 1 MiB + 1", 1, MIB + 1, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        progresso_ = std::make_shared<Progresso>();
        contexto_.reset();
        const auto itens = arquivos(c.quantos, c.tamanho);

        trabalhar({itens});

        EXPECT_EQ(progresso_->arquivos_copiados.load(), static_cast<std::uint64_t>(c.quantos));
        ASSERT_EQ(progresso_->arquivo_atual.has_value(), c.mostrado);
        if (c.mostrado) {
            EXPECT_EQ(progresso_->arquivo_atual->caminho, itens.back().origem);
            EXPECT_EQ(progresso_->arquivo_atual->tamanho, c.tamanho);
            EXPECT_EQ(progresso_->arquivo_atual->base, (c.quantos - 1) * c.tamanho);
        }
    }
}

TEST_F(Trabalhador, RegistraCadaDesfecho) {
    opcoes_.tamanhoMaximo = 100;
    opcoes_.algoritmo = Algoritmo::xxh3;
    const ItemCopia novo = item(criar("o/novo", "novo"), caminho("d/novo"));
    const ItemCopia conflito = item(criar("o/existe", "origem"), caminho("d/existe"));
    criar("d/existe", "destino antigo");
    const ItemCopia filtrado = item(criar("o/grande", bytes(101)), caminho("d/grande"));
    ItemCopia sumiu = item(criar("o/sumiu", "x"), caminho("d/sumiu"));
    fs::remove(sumiu.origem);

    trabalhar({{novo, conflito}, {filtrado, sumiu}});

    EXPECT_EQ(progresso_->arquivos_copiados.load(), 1u);
    EXPECT_EQ(progresso_->arquivos_pulados.load(), 1u);
    EXPECT_EQ(progresso_->erros.load(), 1u);
    // The filtered and the vanished file's sizes; the conflict is not done yet.
    EXPECT_EQ(progresso_->bytes_sem_copia.load(), 102u);
    ASSERT_EQ(progresso_->conflitos_pendentes.size(), 1u);
    EXPECT_EQ(progresso_->conflitos_pendentes[0].destino, conflito.destino);

    const Resultado& r = resultado_.resultado;
    EXPECT_EQ(r.arquivos_copiados, 1u);
    EXPECT_EQ(r.bytes_copiados, 4u);
    EXPECT_EQ(r.verificados, 1u);
    EXPECT_TRUE(r.substituidos.empty());
    ASSERT_EQ(r.conflitos.size(), 1u);
    EXPECT_EQ(r.conflitos[0].tamanho_destino, 14u);
    ASSERT_EQ(r.pulados.size(), 1u);
    EXPECT_EQ(r.pulados[0].caminho, filtrado.origem);
    EXPECT_EQ(r.pulados[0].motivo, MotivoPulo::filtro);
    ASSERT_EQ(r.erros.size(), 1u);
    EXPECT_EQ(r.erros[0].caminho, sumiu.origem);
    EXPECT_EQ(r.erros[0].mensagem, "arquivo não encontrado");
    EXPECT_EQ(r.erros[0].destino, sumiu.destino);
    EXPECT_TRUE(tem_conteudo(caminho("d/existe"), "destino antigo"));
}

TEST_F(Trabalhador, CanceladoEsvaziaOCanalSemRegistrarNada) {
    controle_->cancelar();
    const auto itens = arquivos(5, 10);

    trabalhar({itens, itens, itens});

    EXPECT_EQ(progresso_->arquivos_copiados.load() + progresso_->arquivos_pulados.load() +
                  progresso_->erros.load(),
              0u);
    EXPECT_TRUE(resultado_.resultado.erros.empty());
    EXPECT_FALSE(progresso_->arquivo_atual.has_value());
    EXPECT_TRUE(fs::is_empty(caminho("d")));
}

// Re-reads from the drive wait for their files' write-back while the worker
// copies the next files: a copy that then differs still never takes the
// place of the destination, and is copied again when asked.
TEST_F(Trabalhador, ReleituraAdiadaAindaPegaUmByteTrocado) {
    for (const bool repetir : {false, true}) {
        SCOPED_TRACE(repetir ? "com repetição" : "sem repetição");
        progresso_ = std::make_shared<Progresso>();
        resultado_.resultado = {};
        opcoes_.algoritmo = Algoritmo::xxh3;
        opcoes_.relerDoDisco = true;
        opcoes_.repetirDivergencia = repetir;
        opcoes_.seJaExistir = SeJaExistir::substituir;
        contexto_.reset();
        injecao::limpar();
        auto itens = arquivos(10, 3000);
        for (const auto& i : itens)
            criar("d/" + fs::path(i.destino).filename().string(), "antigo");
        // Every copy replaces a file, so each is re-read under a temporary
        // name: the 4th of those re-reads is the one of d/3.
        injecao::inverter_byte(".tmp", 4, 5);
        const std::uint64_t antes = contexto().contador_temporarios.load();

        trabalhar({itens});

        const Resultado& r = resultado_.resultado;
        EXPECT_EQ(r.verificados, repetir ? 10u : 9u);
        EXPECT_EQ(contexto().contador_temporarios.load() - antes, repetir ? 11u : 10u);
        for (int k = 0; k < 10; ++k) {
            const bool trocado = k == 3 && !repetir;
            EXPECT_TRUE(tem_conteudo(caminho("d/" + std::to_string(k)),
                                     trocado ? "antigo" : bytes(3000, k)))
                << k;
        }
        if (!repetir) {
            ASSERT_EQ(r.erros.size(), 1u);
            EXPECT_EQ(r.erros[0].destino, caminho("d/3"));
            EXPECT_EQ(r.erros[0].mensagem, MENSAGEM_DIVERGENCIA);
        }
        EXPECT_EQ(contexto().releituras_pendentes.load(), 0u);
        for (const auto& e : fs::directory_iterator(caminho("d")))
            EXPECT_FALSE(e.path().filename().string().starts_with(".vk")) << e.path();
    }
}

// The write-back of files waiting for their re-read starts in the
// write-back threads, through a second handle on each, and the re-reads of
// one half are in flight while the worker copies on: every copy is still
// verified before its name, one whose re-read fails while others are in
// flight leaves neither its final nor a temporary file, and where no second handle can be had the
// worker starts the write-back itself. No handle outlives the run.
// Re-read files wait in halves for their names and count, but never longer
// than the run's wait: with none, each is named before the next is copied.
TEST_F(Trabalhador, ReleituraAdiadaNaoEsperaAlemDoPrazo) {
    opcoes_.algoritmo = Algoritmo::xxh3;
    opcoes_.relerDoDisco = true;
    contexto().espera_nome = std::chrono::steady_clock::duration::zero();
    const auto itens = arquivos(8, 3000);
    std::uint64_t contados = 0;
    bool nomeado = false;
    injecao::antes_de("ler", "o/5", 1, [&] {
        contados = progresso_->arquivos_copiados.load();
        nomeado = fs::exists(caminho("d/4"));
    });

    trabalhar({itens});

    EXPECT_EQ(contados, 5u);
    EXPECT_TRUE(nomeado);
    EXPECT_EQ(progresso_->arquivos_copiados.load(), 8u);
}

TEST_F(Trabalhador, GravacaoDasReleiturasNasThreadsDeGravacao) {
    const struct {
        const char* nome;
        std::uint64_t threads;
        const char* falha;  // the operation that fails (nothing: none)
        const char* sufixo;
    } casos[] = {
        {"duas threads", 2, nullptr, ""},
        {"sem threads", 0, nullptr, ""},
        {"segunda alça recusada", 2, "duplicar", ""},
        {"releitura falha", 2, "ler", "d/3"},
        {"releitura falha, segunda alça recusada", 2, "duplicar", "d/3"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        recomecar();
        opcoes_.algoritmo = Algoritmo::xxh3;
        opcoes_.relerDoDisco = true;
        const bool releitura_falha = std::string_view(c.sufixo) == "d/3";
        if (c.falha && std::string_view(c.falha) == "duplicar") {
            injecao::falhar({"duplicar", injecao::Erro::sem_recursos, 1, true});
        }
        // More than two halves: the first half's re-reads are in flight while
        // the worker copies the third.
        constexpr int ARQUIVOS = static_cast<int>(JANELA_RELEITURA) + 6;
        auto itens = arquivos(ARQUIVOS, 3000);
        // The re-read of d/3 goes through the name it is written under: its
        // final one where a file can be made without a name, else the 4th
        // temporary name the run draws.
        if (releitura_falha) {
            const std::string sufixo =
                ARQUIVOS_SEM_NOME
                    ? c.sufixo
                    : nome_temporario(id_processo(), contexto().contador_temporarios.load() + 3);
            injecao::falhar({"ler", injecao::Erro::entrada_saida, 1, false, sufixo});
        }
        const auto descritores = teste::descritores_abertos();
        {
            GravacaoAtras gravacao(c.threads, false);
            contexto().gravacao = &gravacao;
            // On a thread of its own, as in a run: the ring a thread keeps
            // for its reads goes with it.
            std::thread([&] { trabalhar({itens}); }).join();
            gravacao.terminar();
            contexto().gravacao = nullptr;
        }
        EXPECT_EQ(teste::descritores_abertos(), descritores);

        const Resultado& r = resultado_.resultado;
        EXPECT_EQ(r.verificados,
                  static_cast<std::uint64_t>(releitura_falha ? ARQUIVOS - 1 : ARQUIVOS));
        for (int k = 0; k < ARQUIVOS; ++k) {
            const std::string destino = caminho("d/" + std::to_string(k));
            if (releitura_falha && k == 3) {
                EXPECT_FALSE(fs::exists(destino));
            } else {
                EXPECT_TRUE(tem_conteudo(destino, bytes(3000, k))) << k;
            }
        }
        if (releitura_falha) {
            ASSERT_EQ(r.erros.size(), 1u);
            EXPECT_EQ(r.erros[0].destino, caminho("d/3"));
            EXPECT_TRUE(r.erros[0].mensagem.starts_with("verificação: ")) << r.erros[0].mensagem;
        } else {
            EXPECT_TRUE(r.erros.empty());
        }
        EXPECT_EQ(contexto().releituras_pendentes.load(), 0u);
        EXPECT_TRUE(temporarios_em(caminho("d")).empty());
    }
    injecao::limpar();
}

// Large files leave their last block's write in flight while the worker
// copies the next ones: every copy still lands whole and verified, through
// io_uring or written at once, and one whose write fails is reported and
// leaves nothing behind.
TEST_F(Trabalhador, UltimoBlocoEmVooChegaInteiroOuFalhaSemDeixarNada) {
    // Blocks of 4 MiB: one block, exactly one, two, three.
    const std::uint64_t tamanhos[] = {MIB + 1, 4 * MIB, 4 * MIB + 1, 9 * MIB, MIB + 1, MIB + 1};
    const struct {
        const char* nome;
        Algoritmo algoritmo;
        bool com_io_uring;
        std::uint64_t falha;  // the n-th write to a temporary file fails (0: none)
    } casos[] = {
        {"xxh3, io_uring", Algoritmo::xxh3, true, 0},
        {"xxh3, de uma vez", Algoritmo::xxh3, false, 0},
        {"sem verificação", Algoritmo::SEM_VERIFICACAO, true, 0},
        // The 2nd file's only block, then the last of the 4th's three.
        {"falha do único bloco", Algoritmo::xxh3, true, 2},
        {"falha do último de três", Algoritmo::xxh3, true, 7},
        {"falha de uma vez", Algoritmo::xxh3, false, 2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        recomecar();
        opcoes_.algoritmo = c.algoritmo;
        if (!c.com_io_uring)
            injecao::falhar({.operacao = "io_uring", .erro = injecao::Erro::sem_chamada});
        if (c.falha)
            injecao::falhar({"escrever", injecao::Erro::sem_espaco, c.falha, false, ".tmp"});
        std::vector<ItemCopia> itens;
        for (std::size_t k = 0; k < std::size(tamanhos); ++k) {
            const std::string nome = std::to_string(k);
            itens.push_back(item(criar("o/" + nome, bytes(tamanhos[k], static_cast<unsigned>(k))),
                                 caminho("d/" + nome)));
        }
        const int falhou = c.falha == 2 ? 1 : c.falha == 7 ? 3 : -1;

        trabalhar({itens});

        const Resultado& r = resultado_.resultado;
        const std::uint64_t copiados = std::size(tamanhos) - (falhou < 0 ? 0 : 1);
        EXPECT_EQ(r.arquivos_copiados, copiados);
        EXPECT_EQ(r.verificados, c.algoritmo == Algoritmo::xxh3 ? copiados : 0u);
        for (std::size_t k = 0; k < std::size(tamanhos); ++k) {
            if (static_cast<int>(k) == falhou) {
                EXPECT_FALSE(fs::exists(itens[k].destino));
            } else {
                EXPECT_TRUE(
                    tem_conteudo(itens[k].destino, bytes(tamanhos[k], static_cast<unsigned>(k))))
                    << k;
            }
        }
        if (falhou >= 0) {
            ASSERT_EQ(r.erros.size(), 1u);
            EXPECT_EQ(r.erros[0].destino, itens[falhou].destino);
            EXPECT_EQ(r.erros[0].mensagem, "sem espaço no destino");
        } else {
            EXPECT_TRUE(r.erros.empty());
        }
        EXPECT_EQ(contexto().releituras_pendentes.load(), 0u);
        EXPECT_TRUE(temporarios_em(caminho("d")).empty());
    }
    injecao::limpar();
}

// Workers leaving their large files' last block in flight, each block held
// in a pool buffer: alone, one worker would soon hold them all, and with more
// workers than buffers they would share them out. None waits on the pool
// while holding some of its own, so the run ends, every copy whole and
// verified, and the pool never grew past its budget.
TEST_F(Trabalhador, UltimosBlocosEmVooSemPassarDoOrcamento) {
    for (const int quantos : {1, 6}) {
        SCOPED_TRACE(std::to_string(quantos) + " trabalhadores");
        recomecar();
        opcoes_.algoritmo = Algoritmo::xxh3;
        // Blocks of 16 MiB: the budget holds the fewest buffers it can, and
        // each file of 1 MiB + 1 is one block.
        ContextoCopia& c = contexto(16 * MIB);
        ASSERT_EQ(c.pool.capacidade, BUFFERS_POR_ARQUIVO + 1);
        const auto itens = arquivos(24, MIB + 1);
        auto [emissor, receptor] = criar_canal<std::vector<ItemCopia>>(itens.size());
        for (std::size_t k = 0; k < itens.size(); k += 6)
            ASSERT_TRUE(emissor.enviar({itens.begin() + static_cast<std::ptrdiff_t>(k),
                                        itens.begin() + static_cast<std::ptrdiff_t>(k + 6)}));
        emissor.fechar();
        std::vector<std::thread> trabalhadores;
        for (int t = 0; t < quantos; ++t)
            trabalhadores.emplace_back([&, r = receptor] { trabalhador_copia(r, c, resultado_); });
        for (auto& t : trabalhadores)
            t.join();

        const Resultado& r = resultado_.resultado;
        EXPECT_EQ(r.arquivos_copiados, itens.size());
        EXPECT_EQ(r.verificados, itens.size());
        EXPECT_TRUE(r.erros.empty());
        for (std::size_t k = 0; k < itens.size(); ++k) {
            EXPECT_TRUE(tem_conteudo(itens[k].destino, bytes(MIB + 1, static_cast<unsigned>(k))))
                << k;
        }
        EXPECT_LE(c.pool.feitos, c.pool.capacidade);
        EXPECT_EQ(c.pool.livres.size(), c.pool.feitos);
        EXPECT_EQ(c.pool.em_uso, 0u);
    }
}

// Files read from the drive have the next batch's first files read ahead
// with their own: that batch is taken early, and still copied once, whole.
TEST_F(Trabalhador, LoteSeguinteLidoAdianteECopiadoUmaVez) {
    opcoes_.algoritmo = Algoritmo::xxh3;
    const auto itens = arquivos(7, 3000);
    for (const auto& i : itens) {
        if (!teste::tirar_do_cache(i.origem))
            GTEST_SKIP() << "o sistema de arquivos guarda tudo em memória";
    }

    trabalhar({{itens[0], itens[1]}, {itens[2], itens[3], itens[4]}, {itens[5]}, {itens[6]}});

    const Resultado& r = resultado_.resultado;
    EXPECT_EQ(r.arquivos_copiados, 7u);
    EXPECT_EQ(r.verificados, 7u);
    EXPECT_TRUE(r.erros.empty());
    EXPECT_EQ(numeros_tirados(), 7u);
    for (int k = 0; k < 7; ++k)
        EXPECT_TRUE(tem_conteudo(caminho("d/" + std::to_string(k)), bytes(3000, k))) << k;
}

// A run whose job has ended has no progress monitor: the worker itself must
// notice the drive coming back.
TEST_F(Trabalhador, UnidadePerdidaSemMonitorVoltaESeCopiaUmaVez) {
    for (const bool cancelar : {false, true}) {
        SCOPED_TRACE(cancelar ? "cancelado durante a espera" : "unidade reconectada");
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        progresso_ = std::make_shared<Progresso>();
        controle_ = std::make_shared<Controle>();
        resultado_.resultado = {};
        montar_pasta_como_unidade();
        contexto_.reset();
        contexto();
        desconectar();
        injecao::limpar();
        // The write under the name the copy is written at.
        injecao::falhar({"escrever", injecao::Erro::entrada_saida, 1, false,
                         ARQUIVOS_SEM_NOME ? "d/0" : ".tmp"});
        const auto itens = arquivos(1, 3000);

        std::thread trabalho([&] { trabalhar({itens}); });
        esperar_que([&] {
            std::lock_guard trava(progresso_->mutex_desconectada);
            return progresso_->desconectada == longo(raiz_);
        });
        EXPECT_TRUE(controle_->pausado());
        if (cancelar) {
            controle_->cancelar();
        } else {
            reconectar();
        }
        trabalho.join();

        const Resultado& r = resultado_.resultado;
        if (cancelar) {
            EXPECT_EQ(progresso_->arquivos_copiados.load(), 0u);
            EXPECT_TRUE(r.erros.empty());
            EXPECT_FALSE(existe(itens[0].destino));
        } else {
            EXPECT_EQ(progresso_->arquivos_copiados.load(), 1u);
            EXPECT_EQ(r.arquivos_copiados, 1u);
            // The repetition replaces whatever the lost attempt may have left.
            EXPECT_EQ(r.substituidos, std::vector<Caminho>{itens[0].destino});
            EXPECT_TRUE(tem_conteudo(itens[0].destino, bytes(3000, 0)));
            EXPECT_FALSE(controle_->pausado());
            EXPECT_FALSE(progresso_->desconectada.has_value());
        }
        EXPECT_EQ(progresso_->erros.load(), 0u);
        EXPECT_TRUE(temporarios_em(caminho("d")).empty());
    }
}

}  // namespace
}  // namespace motor
