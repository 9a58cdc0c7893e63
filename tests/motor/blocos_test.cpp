/*
 * Checks copying by blocks together with the speed limiter and buffer pool it relies on. The
 * arithmetic behind them is checked through tables of cases, the waiting and waking with threads,
 * and the copy itself on real files. In the file tests a copy takes its buffers from the context's
 * pool, moves origem.bin to destino.bin, and gives the buffers back, after which its result,
 * contents and counters are compared with what the case expects. Failures are set before the copy
 * by operation, file name and which call is to fail. The context is dropped before each copy, so
 * nothing in it carries over from the case before.
 */
#include "motor/blocos.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <limits>
#include <thread>

#include "cache_teste.h"
#include "copia_teste.h"
#include "motor/win/erros.h"

namespace motor {
namespace {

using namespace std::chrono_literals;
using teste::bytes;
using teste::MIB;
using teste::tem_conteudo;

// Sizes round up to a multiple of 4096 and stop at 64 MiB: 4097 becomes 8192, while 64 MiB + 1
// falls back to 64 MiB. The largest 64-bit value guards the order of the two steps, because adding
// 4095 to it before limiting would wrap round to a tiny number. Zero counts as absent, so it takes
// the default passed as second argument instead of rounding up to one page.
TEST(TamanhoBloco, ZeroEAusentePadraoOsOutrosAlinhadosELimitados) {
    const struct {
        std::optional<std::uint64_t> bloco;
        std::uint64_t esperado;
    } casos[] = {
        {std::nullopt, 8 * MIB},
        {0, 8 * MIB},
        {1, 4096},
        {4096, 4096},
        {4097, 8192},
        {MIB, MIB},
        {64 * MIB, 64 * MIB},
        {64 * MIB + 1, 64 * MIB},
        {std::numeric_limits<std::uint64_t>::max(), 64 * MIB},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(tamanho_bloco_efetivo(c.bloco, 8 * MIB), c.esperado)
            << (c.bloco ? std::to_string(*c.bloco) : "ausente");
    }
}

// The wait is the time the bytes should have taken less the time already gone, never below zero:
// 100 bytes at 10 B/s are due at 10 s, so after 4 s there are 6 s left. The largest total at 1 B/s
// comes to about 1.8e19 seconds, which a 64-bit count of nanoseconds cannot hold, so the limit has
// to apply before the conversion.
TEST(EsperaLimite, SoQuemEstaAdiantadoEsperaENuncaAlemDeUmaFatia) {
    const struct {
        std::uint64_t total;
        double taxa;
        std::chrono::nanoseconds decorrido;
        std::chrono::nanoseconds esperado;
    } casos[] = {
        {100, 10.0, 0s, 10s},
        {100, 10.0, 4s, 6s},
        {100, 10.0, 10s, 0s},
        {100, 10.0, 30s, 0s},  // idle time is credited
        {0, 1.0, 0s, 0s},
        {1, 1e9, 0s, 1ns},
        // Due in half a trillion years: one slice, never an overflowed deadline.
        {std::numeric_limits<std::uint64_t>::max(), 1.0, 0s, FATIA_LIMITE},
        {std::numeric_limits<std::uint64_t>::max(), 1.0, 1000h, FATIA_LIMITE},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(espera_limite(c.total, c.taxa, c.decorrido), c.esperado)
            << c.total << " a " << c.taxa << " depois de " << c.decorrido.count();
    }
}

// The start moves forward only when the run is more than one 50 ms step behind its schedule. With
// 100 bytes at 10 B/s the bytes are due at 10 s; seen at 40 s, the start becomes 40 s - 10 s - 50
// ms = 29.95 s. At 10.05 s the lag is exactly one step and the start stays where it was.
TEST(InicioLimitado, TempoSemEscreverNaoViraRajada) {
    using Relogio = std::chrono::steady_clock;
    const Relogio::time_point t0{};
    const struct {
        std::uint64_t total;
        double taxa;
        std::chrono::nanoseconds agora;
        std::chrono::nanoseconds inicio;
    } casos[] = {
        {100, 10.0, 4s, 0s},        // ahead of its schedule
        {100, 10.0, 10s, 0s},       // on it
        {100, 10.0, 10050ms, 0s},   // one step behind
        {100, 10.0, 40s, 29950ms},  // a pause of 30 s earns one step
        {0, 1.0, 1h, 1h - 50ms},   {std::numeric_limits<std::uint64_t>::max(), 1.0, 1000h, 0s},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(inicio_limitado(t0, c.total, c.taxa, t0 + c.agora) - t0, c.inicio)
            << c.total << " a " << c.taxa << " em " << c.agora.count();
    }
}

// After a pause the limiter counts from where the run stopped, not from its
// start: the bytes after it wait their turn.
TEST(LimitarVelocidade, RetomadaNaoGanhaCreditoDaPausa) {
    Limitador limitador(1e9);
    Controle controle;
    const auto antes = std::chrono::steady_clock::now();
    // A start ten seconds back stands for the pause. The 4096 bytes are worth only about 4 µs at
    // this rate, so nearly all of that time is credit to be taken away.
    limitador.inicio = antes - 10s;
    limitar_velocidade(limitador, 4096, controle);
    // The new start should lie about 50 ms before the call; the full second leaves room for a slow
    // machine and still tells it apart from the old start.
    EXPECT_GT(limitador.inicio, antes - 1s);
    EXPECT_EQ(limitador.total.load(), 4096u);
}

// A twentieth of a second's bytes, rounded down to whole pages: 2 MiB/s gives 104857.6 bytes, or
// 25.6 pages, hence 25. The huge and infinite rates must be limited while still floating point,
// since converting a double that does not fit an integer type is undefined.
TEST(PassoLimitado, PaginasInteirasDeUmVigesimoDeSegundoNoLimite) {
    const struct {
        double taxa;
        std::size_t esperado;
    } casos[] = {
        {1.0, 4096},  // never less than one page
        {81920.0, 4096},
        {2.0 * MIB, 25 * 4096},
        {100.0 * MIB, 5 * MIB},
        {1e30, BLOCO_MAXIMO},
        {std::numeric_limits<double>::infinity(), BLOCO_MAXIMO},
    };
    for (const auto& c : casos)
        EXPECT_EQ(passo_limitado(c.taxa), c.esperado) << c.taxa;
}

// At 1 B/s, 2^62 bytes would hold the thread practically for ever, so join returns only if
// cancelling ends the wait.
TEST(LimitarVelocidade, CancelarAcordaQuemDormeEContaOsBytes) {
    Controle controle;
    Limitador limitador(1);
    std::thread dorminhoco(
        [&] { limitar_velocidade(limitador, std::uint64_t{1} << 62, controle); });
    // Nothing makes sure the thread is asleep by now. The test holds either way, because a call
    // made after the cancellation must return too.
    controle.cancelar();
    dorminhoco.join();
    // Already cancelled: back at once, whatever is due.
    limitar_velocidade(limitador, 1000, controle);
    // Both calls add their bytes although neither waited its full time.
    EXPECT_EQ(limitador.total.load(), (std::uint64_t{1} << 62) + 1000);
}

TEST(PoolBuffers, QuatroArquivosNoMaximoEBuffersReaproveitados) {
    // Blocks small enough that four files' buffers fit in the budget.
    PoolBuffers pool(MIB);
    std::vector<std::vector<BufferAlinhado>> arquivos;
    for (int i = 0; i < 4; ++i)
        arquivos.push_back(tomar_buffers(pool));
    // em_uso counts files, not buffers: each of the four holds several.
    EXPECT_EQ(pool.em_uso, 4u);
    for (const auto& b : arquivos[0])
        EXPECT_EQ(b.tamanho(), MIB);
    // The address is taken before the vector is moved away, and serves only for comparison later.
    const std::uint8_t* primeiro = arquivos[0][0].dados();

    std::vector<BufferAlinhado> quinto;
    // The fifth file can get its buffers only after one of the four gives its own back. The vector
    // is read after join, so the two threads never touch it at once.
    std::thread espera([&] { quinto = tomar_buffers(pool); });
    devolver_buffers(pool, std::move(arquivos[0]));
    espera.join();
    ASSERT_EQ(quinto.size(), BUFFERS_POR_ARQUIVO);
    bool reaproveitado = false;
    for (const auto& b : quinto)
        reaproveitado = reaproveitado || b.dados() == primeiro;
    EXPECT_TRUE(reaproveitado);

    devolver_buffers(pool, std::move(quinto));
    for (int i = 1; i < 4; ++i)
        devolver_buffers(pool, std::move(arquivos[i]));
    EXPECT_EQ(pool.em_uso, 0u);
    // Returned buffers stay in the pool. A fifth set made for the last file would show here as
    // five files' worth instead of four.
    EXPECT_EQ(pool.livres.size(), 4 * BUFFERS_POR_ARQUIVO);
}

// Capacity is the budget divided by the block size, but at least one buffer more than a single
// file takes. Blocks of 4 MiB give 8 and of 8 MiB give 4; 16 MiB would give only 2, so the minimum
// applies.
TEST(PoolBuffers, CapacidadeDoOrcamentoEBuffersDeCadaArquivo) {
    const struct {
        std::uint64_t bloco;
        std::uint64_t capacidade;
    } capacidades[] = {
        {0, ORCAMENTO_BLOCOS / BLOCO_PADRAO},  // 0 takes the default block
        {4 * MIB, 8},
        {8 * MIB, 4},
        {16 * MIB, BUFFERS_POR_ARQUIVO + 1},
        {BLOCO_MAXIMO, BUFFERS_POR_ARQUIVO + 1},
    };
    for (const auto& c : capacidades)
        EXPECT_EQ(PoolBuffers(c.bloco).capacidade, c.capacidade) << c.bloco;

    // A file gets one buffer per block, counting a partial block as whole, up to three: 8 MiB + 1
    // needs two, and 1 TiB still gets three.
    const struct {
        std::uint64_t tamanho;
        std::size_t buffers;
    } arquivos[] = {
        {1, 1}, {8 * MIB, 1}, {8 * MIB + 1, 2}, {16 * MIB, 2}, {24 * MIB, 3}, {1ull << 40, 3},
    };
    for (const auto& c : arquivos)
        EXPECT_EQ(buffers_do_arquivo(c.tamanho, 8 * MIB), c.buffers) << c.tamanho;
}

// The pool never holds more than its capacity: a file finding too few free
// waits, and so does any file asking after it, even for fewer.
TEST(PoolBuffers, EsperaEmVezDeCrescerNaOrdemPedida) {
    // Three of the four buffers are taken, leaving one free: too few for the next request of
    // three, but enough for the request of one that follows it.
    PoolBuffers pool(8 * MIB);
    ASSERT_EQ(pool.capacidade, 4u);
    auto primeiro = tomar_buffers(pool, 3);

    std::vector<BufferAlinhado> segundo, terceiro;
    // This request must be seen waiting before the next thread starts, otherwise the order of the
    // two would be left to chance.
    std::thread tres([&] { segundo = tomar_buffers(pool, 3); });
    teste::esperar_que([&] { return pool.esperando.load() == 1; });
    // One buffer is free, yet this request has to be counted as waiting as well, which shows that
    // it does not overtake the earlier one.
    std::thread um([&] { terceiro = tomar_buffers(pool, 1); });
    teste::esperar_que([&] { return pool.esperando.load() == 2; });

    devolver_buffers(pool, std::move(primeiro));
    tres.join();
    um.join();
    EXPECT_EQ(segundo.size(), 3u);
    EXPECT_EQ(terceiro.size(), 1u);
    // Three returned buffers plus one new one serve both requests, 3 + 1, so four were made in
    // all.
    EXPECT_EQ(pool.feitos, 4u);
    EXPECT_EQ(pool.esperando.load(), 0u);
    devolver_buffers(pool, std::move(segundo));
    devolver_buffers(pool, std::move(terceiro));
    EXPECT_EQ(pool.livres.size(), 4u);
}

// Runs copiar_em_blocos on real files in blocks of 64 KiB, so that a few hundred KiB already span
// several blocks.
class Blocos : public teste::CopiaTeste {
  protected:
    static constexpr std::uint64_t BLOCO = 64 * 1024;

    // buffers_devolvidos is how many buffers the vector still holds once the copy ends. A copy
    // that failed halfway must leave as many as one that succeeded, or the pool would slowly run
    // short.
    struct Copia {
        DesfechoBlocos desfecho;
        std::size_t buffers_devolvidos = 0;
    };

    // Copies origem.bin into destino.bin as the per-file copy would, with
    // `tamanho` as the size the walk found.
    Copia copiar(std::uint64_t tamanho, bool sem_cache = false) {
        auto origem = Arquivo::abrir(caminho("origem.bin"), {.sequencial = true});
        auto destino = Arquivo::abrir(caminho("destino.bin"),
                                      {.ler = false, .escrever = true, .criacao = Criacao::novo});
        EXPECT_TRUE(origem && destino);
        ContextoCopia& c = contexto(BLOCO);
        auto buffers = tomar_buffers(c.pool);
        // Braced initialisers are evaluated from left to right, so the size is read after the copy
        // has finished with the buffers.
        Copia copia{
            copiar_em_blocos(*origem, *destino, tamanho, sem_cache, opcoes_.algoritmo, buffers, c),
            buffers.size()};
        devolver_buffers(c.pool, std::move(buffers));
        return copia;
    }
};

TEST_F(Blocos, CopiaEHashAoLongoDoCaminho) {
    const struct {
        const char* nome;
        std::uint64_t tamanho;
    } casos[] = {
        {"menos de um bloco", BLOCO / 2 + 3},
        {"um bloco e um byte", BLOCO + 1},
        {"dois blocos exatos", 2 * BLOCO},
        {"muitos blocos", 7 * BLOCO + 123},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string dados = bytes(c.tamanho);
        criar("origem.bin", dados);
        std::filesystem::remove(caminho("destino.bin"));
        opcoes_.algoritmo = Algoritmo::blake3;
        contexto_.reset();
        progresso_->bytes_copiados = 0;
        // A size that is a whole number of blocks is read to its end without
        // a further, empty read.
        injecao::limpar();
        // For two blocks the failure is set on the third read, so the copy succeeds only if that
        // read never happens.
        if (c.tamanho % BLOCO == 0) {
            injecao::falhar(
                {"ler", injecao::Erro::entrada_saida, c.tamanho / BLOCO + 1, false, "origem.bin"});
        }

        const Copia copia = copiar(c.tamanho);
        const auto* copiado = std::get_if<blocos::Copiado>(&copia.desfecho);
        ASSERT_NE(copiado, nullptr);
        EXPECT_EQ(copiado->digest, teste::digest(Algoritmo::blake3, dados));
        EXPECT_TRUE(tem_conteudo(caminho("destino.bin"), dados));
        EXPECT_EQ(progresso_->bytes_copiados.load(), c.tamanho);
        EXPECT_EQ(copia.buffers_devolvidos, BUFFERS_POR_ARQUIVO);
    }
}

// A twentieth of 100000 is 5000 bytes, which rounds down to one page of 4096. The 65546 bytes
// therefore leave as 16 pages and a last piece of 10 bytes.
TEST_F(Blocos, ComLimiteOBlocoSaiEContaEmPassos) {
    // 100 000 B/s: pieces of one page, 17 for a block and ten bytes.
    const std::uint64_t tamanho = BLOCO + 10;
    const struct {
        const char* nome;
        std::uint64_t falha_na_escrita;  // 0: none
        std::uint64_t contados;
    } casos[] = {
        {"inteiro", 0, tamanho},
        {"falha na décima escrita", 10, 9 * 4096},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const std::string dados = bytes(tamanho);
        criar("origem.bin", dados);
        std::filesystem::remove(caminho("destino.bin"));
        opcoes_.limiteVelocidade = 100000;
        // The next call to contexto(BLOCO) builds a context with the limit set above and a limiter
        // whose total starts at zero.
        contexto_.reset();
        progresso_->bytes_copiados = 0;
        // Credit for a day: nothing is held back.
        contexto(BLOCO).limitador->inicio -= 24h;
        injecao::limpar();
        if (c.falha_na_escrita)
            injecao::falhar({"escrever", injecao::Erro::entrada_saida, c.falha_na_escrita, false,
                             "destino.bin"});

        const Copia copia = copiar(tamanho);
        // Bytes count only once written: when the tenth write fails, the nine pages before it make
        // 36864, in the progress and in the limiter alike.
        EXPECT_EQ(progresso_->bytes_copiados.load(), c.contados);
        EXPECT_EQ(contexto_->limitador->total.load(), c.contados);
        EXPECT_EQ(copia.buffers_devolvidos, BUFFERS_POR_ARQUIVO);
        if (c.falha_na_escrita) {
            EXPECT_TRUE(std::holds_alternative<FalhaArquivo>(copia.desfecho));
        } else {
            EXPECT_TRUE(std::holds_alternative<blocos::Copiado>(copia.desfecho));
            EXPECT_TRUE(tem_conteudo(caminho("destino.bin"), dados));
        }
    }
    injecao::limpar();
}

// A copy past the cache leaves nothing of the destination there and leaves the source as it found
// it: wholly cached if it was, absent if it was not.
TEST_F(Blocos, SemCacheSoFicaNoCacheAOrigemQueJaEstava) {
    const std::uint64_t tamanhos[] = {BLOCO / 2 + 3, 2 * BLOCO, 7 * BLOCO + 123};
    for (const std::uint64_t tamanho : tamanhos) {
        for (const bool origem_em_cache : {true, false}) {
            SCOPED_TRACE(std::to_string(tamanho) + (origem_em_cache ? " em cache" : " fora"));
            const std::string dados = bytes(tamanho);
            const std::string origem = criar("origem.bin", dados);
            std::filesystem::remove(caminho("destino.bin"));
            if (!teste::cache_visivel(origem)) {
                GTEST_SKIP() << "o sistema não diz quanto de um arquivo o cache guarda";
            }
            // Writing the source just now left it in the cache, which the first case relies on;
            // the second has to push it out first.
            if (!origem_em_cache && !teste::tirar_do_cache(origem)) {
                GTEST_SKIP() << "o sistema de arquivos guarda tudo em memória";
            }
            opcoes_.algoritmo = Algoritmo::xxh3;
            contexto_.reset();

            const Copia copia = copiar(tamanho, true);
            const auto* copiado = std::get_if<blocos::Copiado>(&copia.desfecho);
            ASSERT_NE(copiado, nullptr);
            EXPECT_EQ(copiado->digest, teste::digest(Algoritmo::xxh3, dados));
            EXPECT_EQ(copia.buffers_devolvidos, BUFFERS_POR_ARQUIVO);
            // The cache is measured before the contents are compared, because reading destino.bin
            // would bring it into the cache.
            EXPECT_EQ(teste::bytes_em_cache(caminho("destino.bin")), 0u);
            EXPECT_EQ(teste::bytes_em_cache(origem), origem_em_cache ? tamanho : 0);
            EXPECT_TRUE(tem_conteudo(caminho("destino.bin"), dados));
        }
    }
}

TEST_F(Blocos, FalhasETamanhoMudado) {
    // Five full blocks and a sixth of 10 bytes.
    const std::uint64_t real = 5 * BLOCO + 10;
    const struct {
        const char* nome;
        injecao::Falha falha;
        std::uint64_t tamanho_listado;
        std::string mensagem;
        bool sem_cache;
    } casos[] = {
        {"leitura falha",
         {"ler", injecao::Erro::entrada_saida, 2, false, "origem.bin"},
         real,
         texto_erro_windows(injecao::erro_de(injecao::Erro::entrada_saida)),
         false},
        {"escrita falha",
         {"escrever", injecao::Erro::sem_espaco, 2, false, "destino.bin"},
         real,
         "sem espaço no destino",
         false},
        {"encolheu desde a listagem", {}, real + 4096, MENSAGEM_TAMANHO_MUDOU, false},
        {"cresceu desde a listagem", {}, real - 4096, MENSAGEM_TAMANHO_MUDOU, false},
        // Six blocks past the cache: four waits as blocks 2 to 5 are
        // written, the fifth for what is left at the end.
        {"gravação de um bloco antigo falha",
         {"aguardar_gravacao", injecao::Erro::entrada_saida, 1, false, "destino.bin"},
         real,
         texto_erro_windows(injecao::erro_de(injecao::Erro::entrada_saida)),
         true},
        {"gravação final falha",
         {"aguardar_gravacao", injecao::Erro::entrada_saida, 5, false, "destino.bin"},
         real,
         texto_erro_windows(injecao::erro_de(injecao::Erro::entrada_saida)),
         true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        criar("origem.bin", bytes(real));
        std::filesystem::remove(caminho("destino.bin"));
        contexto_.reset();
        injecao::limpar();
        // The cases where only the size differs carry an empty failure, so nothing is set for them
        // and the mismatch alone must stop the copy.
        if (!c.falha.operacao.empty()) injecao::falhar(c.falha);

        const Copia copia = copiar(c.tamanho_listado, c.sem_cache);
        const auto* falha = std::get_if<FalhaArquivo>(&copia.desfecho);
        ASSERT_NE(falha, nullptr);
        EXPECT_EQ(texto_falha(*falha), c.mensagem);
        EXPECT_EQ(copia.buffers_devolvidos, BUFFERS_POR_ARQUIVO);
    }
}

}  // namespace
}  // namespace motor
