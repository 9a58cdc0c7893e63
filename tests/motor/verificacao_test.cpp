#include "motor/verificacao.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "cache_teste.h"
#include "motor/blocos.h"
#include "motor/verificador.h"
#include "motor/win/erros.h"
#include "temporario_teste.h"

namespace motor {
namespace {

using teste::PastaTemporaria;

// The tests count reads in this unit: a file of 2 * MIB is expected to fill the shared buffer
// exactly twice.
constexpr std::size_t MIB = std::size_t{1} << 20;

// Repeatable content in which a misplaced block shows up in the digest. The product alone repeats
// every 256 bytes, so equal pages would look alike; i / 4093 shifts the pattern. Byte 0 is 0,
// while byte 4096 is (4096 * 7919 + 1) % 256 = 1.
std::string bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 7919 + i / 4093) % 256);
    return s;
}

// The text of a re-read that failed with an injected EIO.
std::string falha_de_leitura() {
    // The words after the prefix come from texto_erro_windows, so the comparison holds whatever
    // wording it gives this code.
    return "verificação: " + texto_erro_windows(injecao::erro_de(injecao::Erro::entrada_saida));
}

// Hashes the data in one update, without touching the disk, so a difference from the re-read comes
// from the reading side. Finishing consumes the state, hence the move.
std::vector<std::uint8_t> digest(Algoritmo algoritmo, const std::string& dados) {
    Verificador v = criar_verificador(algoritmo);
    atualizar_verificador(v, reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size());
    return finalizar_verificador(std::move(v));
}

class Verificacao : public PastaTemporaria {
  protected:
    // One buffer serves every call in a test, so leftovers from an earlier, longer read must not
    // reach a later digest.
    BufferAlinhado buffer_{LEITURA_VERIFICACAO};
};

TEST_F(Verificacao, CopiaIgualVerificaEmCadaAlgoritmoETamanho) {
    const std::size_t tamanhos[] = {0, 1, 4097, MIB - 1, MIB, MIB + 1, 2 * MIB, 3 * MIB - 5};
    for (const Algoritmo algoritmo : {Algoritmo::xxh3, Algoritmo::blake3, Algoritmo::sha256}) {
        for (const std::size_t tamanho : tamanhos) {
            const std::string dados = bytes(tamanho);
            const std::string c = criar("d.bin", dados);
            for (const bool reler : {false, true}) {
                for (const bool sem_cache : {false, true}) {
                    auto r = verificar_destino(c, algoritmo, reler, sem_cache, buffer_,
                                               digest(algoritmo, dados));
                    EXPECT_TRUE(r) << static_cast<int>(algoritmo) << " " << tamanho << " " << reler
                                   << " " << sem_cache << ": " << (r ? "" : texto_falha(r.erro()));
                }
            }
        }
    }
}

TEST_F(Verificacao, MultiploExatoLeAteUmaLeituraVazia) {
    const std::string dados = bytes(2 * MIB);
    const std::string c = criar("d.bin", dados);
    // Two full reads, then the empty one that ends the file: failing the
    // third read shows that it is made.
    injecao::falhar({.operacao = "ler",
                     .erro = injecao::Erro::entrada_saida,
                     .enesima = 3,
                     .sufixo = "/d.bin"});
    auto r = verificar_destino(c, Algoritmo::xxh3, false, false, buffer_,
                               digest(Algoritmo::xxh3, dados));
    ASSERT_FALSE(r);
    EXPECT_EQ(texto_falha(r.erro()), falha_de_leitura());
}

TEST_F(Verificacao, ByteTrocadoDiverge) {
    const std::string dados = bytes(2 * MIB + 100);
    const std::string c = criar("d.bin", dados);
    injecao::inverter_byte("/d.bin", 2, 12345);
    auto r = verificar_destino(c, Algoritmo::blake3, true, false, buffer_,
                               digest(Algoritmo::blake3, dados));
    ASSERT_FALSE(r);
    EXPECT_EQ(texto_falha(r.erro()), MENSAGEM_DIVERGENCIA);
    EXPECT_EQ(std::string(MENSAGEM_DIVERGENCIA).size(), 63u);

    // A digest of another length never matches either.
    auto curto = verificar_destino(c, Algoritmo::sha256, false, false, buffer_,
                                   digest(Algoritmo::xxh3, dados));
    ASSERT_FALSE(curto);
    EXPECT_EQ(texto_falha(curto.erro()), MENSAGEM_DIVERGENCIA);
}

TEST_F(Verificacao, FalhasDeAberturaELeitura) {
    const auto vazio = digest(Algoritmo::xxh3, "");
    auto ausente =
        verificar_destino(caminho("nada.bin"), Algoritmo::xxh3, false, false, buffer_, vazio);
    ASSERT_FALSE(ausente);
    EXPECT_EQ(texto_falha(ausente.erro()), "verificação: arquivo não encontrado");

    const std::string c = criar("d.bin");
    injecao::falhar(
        {.operacao = "abrir", .erro = injecao::Erro::acesso_negado, .sufixo = "/d.bin"});
    auto negado = verificar_destino(c, Algoritmo::xxh3, false, false, buffer_, vazio);
    ASSERT_FALSE(negado);
    EXPECT_EQ(texto_falha(negado.erro()), "verificação: acesso negado");

    injecao::limpar();
    injecao::falhar({.operacao = "ler", .erro = injecao::Erro::sem_espaco});
    auto leitura = verificar_destino(c, Algoritmo::xxh3, false, false, buffer_, vazio);
    ASSERT_FALSE(leitura);
    EXPECT_EQ(texto_falha(leitura.erro()), "verificação: sem espaço no destino");
}

// The ordinary re-read should leave all 3145733 bytes cached and the uncached one none.
TEST_F(Verificacao, ReleituraDeCopiaSemCacheNaoFicaNoCache) {
    const std::string dados = bytes(3 * MIB + 5);
    const std::string c = criar("d.bin", dados);
    if (!teste::cache_visivel(c))
        GTEST_SKIP() << "o sistema não diz quanto de um arquivo o cache guarda";
    for (const bool sem_cache : {false, true}) {
        SCOPED_TRACE(sem_cache);
        // Must run before each pass: pages left by the write, or by the ordinary pass that comes
        // first, would otherwise be counted against the uncached one.
        if (!teste::tirar_do_cache(c))
            GTEST_SKIP() << "o sistema de arquivos guarda tudo em memória";
        ASSERT_TRUE(verificar_destino(c, Algoritmo::xxh3, false, sem_cache, buffer_,
                                      digest(Algoritmo::xxh3, dados)));
        EXPECT_EQ(teste::bytes_em_cache(c), sem_cache ? 0 : dados.size());
    }
}

TEST_F(Verificacao, ReleituraNaoMudaOAcesso) {
    if (sob_wine())
        GTEST_SKIP() << "o Wine lê pelo Linux, que muda a data de acesso que o handle pede para "
                        "manter";
    const std::string dados = bytes(5000);
    const std::string c = criar("d.bin", dados);
    // Times a day apart in the past, which relatime would refresh on a read.
    const FileTime acesso = para_filetime({1000000000, 0});
    {
        // The inner scope destroys this writing Arquivo before the file is re-read. The access
        // time is set 86400 seconds before the modification time, the state in which relatime
        // updates it.
        auto arquivo = Arquivo::abrir(c, {.escrever = true});
        ASSERT_TRUE(arquivo);
        ASSERT_TRUE(
            arquivo->definir_datas_e_atributos(0, acesso, para_filetime({1000086400, 0}), 0));
    }
    ASSERT_TRUE(verificar_destino(c, Algoritmo::sha256, false, false, buffer_,
                                  digest(Algoritmo::sha256, dados)));
    EXPECT_EQ(ler_informacao(c, Links::seguir)->acesso, acesso);
}

// Files re-read together get the answers each gets alone, through io_uring
// and one by one alike.
TEST_F(Verificacao, EmLoteComoUmAUmPelosDoisCaminhos) {
    const std::string ok;
    const std::string falha_leitura = falha_de_leitura();
    const struct {
        const char* nome;
        std::size_t tamanho;  // as copied
        std::size_t no_disco;
        std::string esperado;
    } casos[] = {
        {"vazio.bin", 0, 0, ok},
        {"um.bin", 1, 1, ok},
        {"pagina.bin", 4096, 4096, ok},
        {"pagina-e-um.bin", 4097, 4097, ok},
        {"troca.bin", 3000, 3000, MENSAGEM_DIVERGENCIA},
        {"falha.bin", 2000, 2000, falha_leitura},
        {"medio.bin", 100000, 100000, ok},
        {"cresceu.bin", 10, 10000, ok},  // read whole when longer than its room
        {"depois-do-que-cresceu.bin", 3000, 3000, ok},
        {"quase-o-buffer.bin", MIB - 4096, MIB - 4096, ok},
        {"o-buffer.bin", MIB, MIB, ok},  // too large to share the buffer
        {"ausente.bin", 10, 0, "verificação: arquivo não encontrado"},
    };
    std::vector<std::vector<std::uint8_t>> digests;
    std::vector<Arquivo> copias;
    for (const auto& c : casos) {
        const std::string dados = bytes(c.no_disco);
        auto copia = Arquivo::abrir(criar(c.nome, dados), {});
        ASSERT_TRUE(copia);
        copias.push_back(std::move(*copia));
        digests.push_back(digest(Algoritmo::xxh3, dados));
    }
    // Gone from its name since the copy: the re-read finds no file there.
    // Moved away rather than deleted, as Windows may keep a deleted name
    // until the copy's handle closes.
    std::filesystem::rename(caminho("ausente.bin"), caminho("movido.bin"));
    for (const bool com_io_uring : {true, false}) {
        SCOPED_TRACE(com_io_uring ? "io_uring" : "um a um");
        injecao::limpar();
        if (!com_io_uring)
            injecao::falhar({.operacao = "io_uring", .erro = injecao::Erro::sem_chamada});
        injecao::inverter_byte("/troca.bin", 1, 7);
        injecao::falhar(
            {.operacao = "ler", .erro = injecao::Erro::entrada_saida, .sufixo = "/falha.bin"});
        std::vector<Releitura> releituras;
        for (std::size_t i = 0; i < std::size(casos); ++i)
            releituras.push_back({&copias[i], casos[i].tamanho, &digests[i]});

        verificar_em_lote(releituras, Algoritmo::xxh3, true, buffer_);

        for (std::size_t i = 0; i < std::size(casos); ++i) {
            SCOPED_TRACE(casos[i].nome);
            ASSERT_TRUE(releituras[i].resposta.has_value());
            const auto& r = *releituras[i].resposta;
            EXPECT_EQ(r ? ok : texto_falha(r.erro()), casos[i].esperado);
        }
    }
}

// A large file re-read from the drive is read in blocks of the pool's size
// while the pool has them free at once: a failure of its second read shows
// that it is made (one read of 1 MiB would cover the whole file), a byte
// changed in its third is caught, a copy past the cache leaves nothing of the
// re-read in it, and the buffers are back afterwards. Through the cache, or
// with the pool's turns all taken, it is read 1 MiB at a time, never waited
// for: the second read is never made.
TEST_F(Verificacao, GrandeRelidoEmBlocosDoPool) {
    constexpr std::size_t BLOCO = 64 * 1024;
    const std::string ok;
    const struct {
        const char* nome;
        bool reler_do_disco;
        bool sem_cache;
        bool pool_ocupado;
        bool falha_segunda_leitura;
        bool byte_trocado_na_terceira;
        std::string esperado;
    } casos[] = {
        {"do disco", true, false, false, false, false, ok},
        {"cópia sem cache", true, true, false, false, false, ok},
        {"segunda leitura falha", true, false, false, true, false, falha_de_leitura()},
        {"byte trocado", true, false, false, false, true, MENSAGEM_DIVERGENCIA},
        {"pelo cache: 1 MiB de uma vez", false, false, false, true, false, ok},
        {"pool ocupado: 1 MiB de uma vez", true, false, true, true, false, ok},
    };
    const std::string dados = bytes(3 * BLOCO + 5);
    const std::string c = criar("d.bin", dados);
    auto copia = Arquivo::abrir(c, {});
    ASSERT_TRUE(copia);
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        injecao::limpar();
        PoolBuffers pool(BLOCO);
        std::vector<std::vector<BufferAlinhado>> ocupados;
        if (caso.pool_ocupado) {
            for (std::uint64_t i = 0; i < ARQUIVOS_NO_POOL; ++i)
                ocupados.push_back(tomar_buffers(pool, 1));
        }
        if (caso.falha_segunda_leitura) {
            injecao::falhar({.operacao = "ler",
                             .erro = injecao::Erro::entrada_saida,
                             .enesima = 2,
                             .sufixo = "/d.bin"});
        }
        if (caso.byte_trocado_na_terceira) injecao::inverter_byte("/d.bin", 3, 100);
        const bool ver_cache =
            caso.sem_cache && teste::cache_visivel(c) && teste::tirar_do_cache(c);

        auto r = verificar_destino(*copia, Algoritmo::xxh3, caso.reler_do_disco, caso.sem_cache,
                                   buffer_, digest(Algoritmo::xxh3, dados), &pool);

        EXPECT_EQ(r ? ok : texto_falha(r.erro()), caso.esperado);
        if (ver_cache) {
            EXPECT_EQ(teste::bytes_em_cache(c), 0u);
        }
        for (auto& b : ocupados)
            devolver_buffers(pool, std::move(b));
        EXPECT_EQ(pool.em_uso, 0u);
        EXPECT_EQ(pool.livres.size(), pool.feitos);
    }
    injecao::limpar();
}

}  // namespace
}  // namespace motor
