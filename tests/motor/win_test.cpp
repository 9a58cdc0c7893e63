/*
 * Runs the motor's file layer against the real file system of a Linux machine: reads, writes,
 * cache control, renames, folders, listings, locks and io_uring batches. The Win fixture gives its
 * tests a temporary folder, and results are checked through plain system calls or by reading the
 * files back. Failures the system would not produce on demand come from injecao, whose rules are
 * shared by all threads and stay until they fire or are cleared, so tests that loop over several
 * roads call limpar between rounds. Several tests run twice, with io_uring and with it refused,
 * and expect the same outcome.
 */
#include "motor/win/win.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cache_teste.h"
#include "motor/buffer_alinhado.h"
#include "temporario_teste.h"

namespace motor {
namespace {

using teste::PastaTemporaria;

// Repeatable contents: byte i is (i * 131 + 7) % 251, so they begin 7, 138, 18. The pattern
// repeats every 251 bytes, which does not divide a page or a block, so data landing one block off
// is noticed.
std::string bytes(std::size_t n) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>((i * 131 + 7) % 251);
    return s;
}

TEST(FileTime, ConversaoNosDoisSentidos) {
    EXPECT_EQ(para_filetime({0, 0}), 116444736000000000ull);
    // The unit is 100 ns and the remainder is dropped: 999 ns give 9 units, added to the
    // 10,000,000 of one second.
    EXPECT_EQ(para_filetime({1, 999}), 116444736000000000ull + 10000000 + 9);
    // Nanoseconds here are multiples of 100, so the way back is exact. {-1, 500000000} is half a
    // second before 1970: minus 10,000,000 plus 5,000,000 units, and it must come back as -1 with
    // a positive fraction.
    const std::timespec casos[] = {{0, 0},
                                   {1700000000, 123456700},
                                   {-1, 500000000},
                                   {-11644473600, 0},
                                   {253402300799, 999999900}};
    for (const auto& t : casos) {
        const std::timespec volta = de_filetime(para_filetime(t));
        EXPECT_EQ(volta.tv_sec, t.tv_sec);
        EXPECT_EQ(volta.tv_nsec, t.tv_nsec);
    }
    // 1601-01-01 is 0; one second before 1970 stays ordered below the epoch.
    EXPECT_EQ(para_filetime({-11644473600, 0}), 0u);
    EXPECT_LT(para_filetime({-1, 0}), para_filetime({0, 0}));
}

class Win : public PastaTemporaria {};

TEST_F(Win, LerEnchendoOBufferAteOFim) {
    const std::string dados = bytes(10000);
    const std::string c = criar("a.bin", dados);
    auto a = Arquivo::abrir(c, {.sequencial = true});
    ASSERT_TRUE(a);
    std::vector<std::uint8_t> buffer(4096);
    std::string lido;
    for (;;) {
        auto n = a->ler(buffer.data(), buffer.size());
        ASSERT_TRUE(n);
        lido.append(reinterpret_cast<const char*>(buffer.data()), *n);
        // A count below the buffer size means the end, because ler fills the buffer whenever it
        // can. The 10000 bytes arrive as 4096, 4096 and 1808; a file of exact multiples would end
        // on a read of 0.
        if (*n < buffer.size()) break;
    }
    EXPECT_EQ(lido, dados);
}

TEST_F(Win, LeituraCurtaNaoEFimDeArquivo) {
    const std::string fifo = caminho("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a thread of
    // its own.
    std::thread escritor([&] {
        const int fd = ::open(fifo.c_str(), O_WRONLY);
        const std::string parte(100, 'x');
        ASSERT_EQ(::write(fd, parte.data(), parte.size()), 100);
        // Only once the reader has taken the first part does the second go,
        // so the reader's first read is a short one.
        int pendente = 1;
        // FIONREAD tells how many bytes still wait in the pipe; zero means the reader has them.
        while (pendente > 0)
            ASSERT_EQ(::ioctl(fd, FIONREAD, &pendente), 0);
        ASSERT_EQ(::write(fd, parte.data(), parte.size()), 100);
        ::close(fd);
    });
    auto a = Arquivo::abrir(fifo, {});
    ASSERT_TRUE(a);
    std::vector<std::uint8_t> buffer(300);
    // Room for 300 but only 200 ever come: the read has to go on after the first 100 and stop when
    // the writer closes.
    auto n = a->ler(buffer.data(), buffer.size());
    escritor.join();
    ASSERT_TRUE(n);
    EXPECT_EQ(*n, 200u);
}

TEST_F(Win, SemCacheLeFimNaoAlinhadoEAceitaRecusa) {
    const std::string dados = bytes(10000);
    const std::string c = criar("a.bin", dados);
    BufferAlinhado buffer(16384);
    {
        auto a = Arquivo::abrir(c, {.sem_cache = true});
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->sem_cache());
        // The request is a whole number of blocks while the file ends at 10000, inside one, so the
        // count comes back shorter than the buffer.
        auto n = a->ler(buffer.dados(), buffer.tamanho());
        ASSERT_TRUE(n);
        ASSERT_EQ(*n, dados.size());
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.dados()), *n), dados);
    }
    // A file system that refuses O_DIRECT: the open falls back to buffered.
    injecao::falhar({.operacao = "abrir_sem_cache", .erro = injecao::Erro::invalido});
    auto novo = Arquivo::abrir(caminho("b.bin"),
                               {.escrever = true, .criacao = Criacao::novo, .sem_cache = true});
    ASSERT_TRUE(novo);
    EXPECT_FALSE(novo->sem_cache());
    // Ten bytes from an unaligned address would be refused by O_DIRECT; they pass because this
    // handle fell back to buffered.
    ASSERT_TRUE(novo->escrever_tudo(reinterpret_cast<const std::uint8_t*>(dados.data()), 10));
    novo->fechar();
    EXPECT_EQ(conteudo(caminho("b.bin")), dados.substr(0, 10));
}

// A copy opened again past the cache, by its path or through its handle when it
// has no name yet, reads its bytes, and falls back to buffered where the file
// system refuses it.
TEST_F(Win, ReaberturaSemCacheEAceitaRecusa) {
    const std::string dados = bytes(10000);
    BufferAlinhado buffer(16384);
    auto ler_tudo = [&](Arquivo& a) {
        auto n = a.ler(buffer.dados(), buffer.tamanho());
        return n ? std::string(reinterpret_cast<const char*>(buffer.dados()), *n) : "";
    };
    auto com_nome = Arquivo::abrir(caminho("c.bin"), {.escrever = true, .criacao = Criacao::novo});
    ASSERT_TRUE(com_nome);
    auto sem_nome = Arquivo::criar_sem_nome(caminho("d.bin"), {.escrever = true});
    ASSERT_TRUE(sem_nome);
    // Both copies take the same road from here, the second without any path that leads to it.
    for (Arquivo* copia : {&*com_nome, &*sem_nome}) {
        ASSERT_TRUE(copia->escrever_tudo(reinterpret_cast<const std::uint8_t*>(dados.data()),
                                         dados.size()));
        for (const bool recusa : {false, true}) {
            SCOPED_TRACE(testing::Message() << copia->sem_nome() << " " << recusa);
            if (recusa)
                injecao::falhar({.operacao = "abrir_sem_cache", .erro = injecao::Erro::invalido});
            // The reopened handle starts at the beginning of the file, although the copy's own
            // position is at its end after the write.
            auto releitura = copia->reabrir({.sequencial = true, .sem_cache = true});
            ASSERT_TRUE(releitura);
            EXPECT_EQ(releitura->sem_cache(), !recusa);
            EXPECT_EQ(ler_tudo(*releitura), dados);
            // Keeps a rule that was not used up from reaching the next round.
            injecao::limpar();
        }
    }
}

TEST_F(Win, EscritaSemCacheCortadaAoTamanho) {
    const std::string dados = bytes(5000);
    BufferAlinhado buffer(8192);
    std::copy(dados.begin(), dados.end(), buffer.dados());
    auto a = Arquivo::abrir(
        caminho("d.bin"),
        {.ler = false, .escrever = true, .criacao = Criacao::novo, .sem_cache = true});
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->reservar(8192));
    ASSERT_TRUE(a->escrever_tudo(buffer.dados(), buffer.tamanho()));
    // The write had to be the whole 8192 bytes of the aligned buffer, so the 3192 bytes of surplus
    // go only now. Cutting before the write would let it extend the file again.
    ASSERT_TRUE(a->definir_tamanho(dados.size()));
    ASSERT_TRUE(a->sincronizar_dados());
    a->fechar();
    EXPECT_EQ(conteudo(caminho("d.bin")), dados);
}

TEST_F(Win, GravacaoAguardadaEPaginasForaDoCache) {
    const std::string dados = bytes(5 * 4096 + 100);
    const std::uint64_t n = dados.size();
    auto a = Arquivo::abrir(caminho("a.bin"), {.escrever = true, .criacao = Criacao::novo});
    ASSERT_TRUE(a);
    ASSERT_TRUE(a->escrever_tudo(reinterpret_cast<const std::uint8_t*>(dados.data()), n));
    // Freshly written data sits in the page cache, so all 20580 bytes count.
    EXPECT_EQ(a->bytes_em_cache(0, n), n);
    // From 100 to 5100 the range takes 3996 bytes of the first page and 1004 of the second.
    EXPECT_EQ(a->bytes_em_cache(100, 5000), 5000u);   // pages counted by their overlap
    EXPECT_EQ(a->bytes_em_cache(n - 10, 4096), 10u);  // nothing past the end
    EXPECT_EQ(a->bytes_em_cache(n, 4096), 0u);

    injecao::falhar({.operacao = "aguardar_gravacao", .erro = injecao::Erro::entrada_saida});
    auto falha = a->aguardar_gravacao(0, n);
    ASSERT_FALSE(falha);
    EXPECT_EQ(falha.erro().codigo, EIO);

    // The injected failure fired once, so this call really waits. It has to come before the cache
    // is dropped, since Linux keeps dirty pages when asked to discard them.
    ASSERT_TRUE(a->aguardar_gravacao(0, n));
    a->descartar_cache(0, 0);  // an empty range, not "to the end"
    EXPECT_EQ(a->bytes_em_cache(0, n), n);
    a->descartar_cache(0, n);
    // On a memory file system such as tmpfs the cache is the only copy and cannot be dropped, so
    // there is nothing to test.
    if (a->bytes_em_cache(0, n) == n) {
        GTEST_SKIP() << "o sistema de arquivos guarda tudo em memória";
    }
    EXPECT_EQ(a->bytes_em_cache(0, n), 0u);
    EXPECT_EQ(conteudo(caminho("a.bin")), dados);
}

TEST_F(Win, CriacaoExclusivaETruncada) {
    const std::string c = criar("a.txt", "antigo");
    auto novo = Arquivo::abrir(c, {.escrever = true, .criacao = Criacao::novo});
    ASSERT_FALSE(novo);
    EXPECT_EQ(novo.erro().codigo, EEXIST);
    // A dangling link: exclusive creation must refuse the name itself and not create the file the
    // link points to.
    ASSERT_EQ(::symlink("nada", caminho("pendente").c_str()), 0);
    EXPECT_FALSE(Arquivo::abrir(caminho("pendente"), {.escrever = true, .criacao = Criacao::novo}));

    auto t = Arquivo::abrir(c, {.ler = false, .escrever = true, .criacao = Criacao::truncar});
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->escrever_tudo(reinterpret_cast<const std::uint8_t*>("n"), 1));
    t->fechar();
    EXPECT_EQ(conteudo(c), "n");

    // 0666 without the bits of 027 leaves 0640. The mask belongs to the whole process, so it is
    // put back before any check can leave the test.
    const mode_t antiga = ::umask(027);
    auto criado = Arquivo::abrir(caminho("p.txt"),
                                 {.escrever = true, .criacao = Criacao::novo, .permissoes = 0666});
    ::umask(antiga);
    ASSERT_TRUE(criado);
    auto info = criado->informacao();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->modo, 0640u);
}

TEST_F(Win, ReservaCaiParaTamanhoOuFalha) {
    auto a = Arquivo::abrir(caminho("r.bin"), {.escrever = true, .criacao = Criacao::novo});
    ASSERT_TRUE(a);
    // When the file system cannot reserve, the layer sets the size instead, so the file still
    // measures 65536.
    injecao::falhar({.operacao = "reservar", .erro = injecao::Erro::nao_suportado});
    ASSERT_TRUE(a->reservar(65536));
    EXPECT_EQ(a->informacao()->tamanho, 65536u);
    injecao::falhar({.operacao = "reservar", .erro = injecao::Erro::sem_espaco});
    // Lack of space is a real answer and is passed on; falling back to a size here would hide a
    // full disk until the writes.
    auto cheio = a->reservar(131072);
    ASSERT_FALSE(cheio);
    EXPECT_EQ(cheio.erro().codigo, ENOSPC);
}

TEST_F(Win, ExclusaoAoFechar) {
    {
        auto a = Arquivo::abrir(caminho("t.tmp"), {.escrever = true, .criacao = Criacao::novo});
        ASSERT_TRUE(a);
        // The mark alone deletes nothing; the file goes when the handle is destroyed at the end of
        // this block.
        a->marcar_exclusao();
    }
    EXPECT_FALSE(existe(caminho("t.tmp")));

    // The mark follows the handle's renames.
    auto r = Arquivo::abrir(caminho("u.tmp"), {.escrever = true, .criacao = Criacao::novo});
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->renomear_sem_substituir(caminho("u.txt")));
    EXPECT_EQ(r->caminho(), caminho("u.txt"));
    r->marcar_exclusao();
    r->fechar();
    EXPECT_FALSE(existe(caminho("u.tmp")));
    EXPECT_FALSE(existe(caminho("u.txt")));

    // Another file that took the name meanwhile is not deleted.
    auto v = Arquivo::abrir(caminho("v.tmp"), {.escrever = true, .criacao = Criacao::novo});
    ASSERT_TRUE(v);
    // The handle now refers to a file without a name, while its path leads to a new one. Deleting
    // by path alone would take the new file.
    ASSERT_EQ(::unlink(caminho("v.tmp").c_str()), 0);
    criar("v.tmp", "outro");
    v->marcar_exclusao();
    v->fechar();
    EXPECT_EQ(conteudo(caminho("v.tmp")), "outro");
}

// A second handle on an open file writes back and closes on its own: the
// file stays under its name, or without one, until its own handle goes, and
// only that handle's deletion mark counts. A refused one is an error.
TEST_F(Win, SegundaAlcaFechaSemLevarOArquivo) {
    const std::string dados = bytes(6000);
    for (const bool sem_nome : {false, true}) {
        SCOPED_TRACE(sem_nome ? "sem nome" : "com nome");
        const std::string nome = sem_nome ? caminho("s.bin") : caminho("n.tmp");
        auto a = sem_nome ? Arquivo::criar_sem_nome(nome, {.escrever = true})
                          : Arquivo::abrir(nome, {.escrever = true, .criacao = Criacao::novo});
        ASSERT_TRUE(a);
        ASSERT_TRUE(
            a->escrever_tudo(reinterpret_cast<const std::uint8_t*>(dados.data()), dados.size()));
        // Marked before duplicating, so the closing of the copy shows whether the mark passed on
        // to it.
        a->marcar_exclusao();
        // Taken with the file already open: after the copy closes, the count must be exactly this
        // again.
        const auto descritores = teste::descritores_abertos();
        auto copia = a->duplicar();
        ASSERT_TRUE(copia);
        EXPECT_EQ(copia->caminho(), nome);
        copia->iniciar_gravacao(0, dados.size());
        copia->fechar();
        EXPECT_EQ(teste::descritores_abertos(), descritores);
        // Closing the copy leaves the named file in place; the unnamed one never showed under its
        // name.
        EXPECT_EQ(existe(nome), !sem_nome);
        ASSERT_TRUE(a->aguardar_gravacao(0, dados.size()));
        // Reopening and reading back proves that the contents outlived the copy's closing, even
        // without a name.
        auto releitura = a->reabrir({.sem_atime = true});
        ASSERT_TRUE(releitura);
        BufferAlinhado buffer(8192);
        auto n = releitura->ler(buffer.dados(), buffer.tamanho());
        ASSERT_TRUE(n);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.dados()), *n), dados);
        releitura->fechar();

        // The other way round: the file's own handle goes first, the second
        // one is still open, and nothing shows under either name.
        auto outra = a->duplicar();
        ASSERT_TRUE(outra);
        // The marked handle closes while the copy is open, and the name must go at once, not with
        // the last descriptor.
        a->fechar();
        EXPECT_FALSE(existe(nome));
        outra->iniciar_gravacao(0, dados.size());
        outra->fechar();
        EXPECT_TRUE(std::filesystem::is_empty(caminho("")));
    }
    auto b = Arquivo::abrir(caminho("b.bin"), {.escrever = true, .criacao = Criacao::novo});
    ASSERT_TRUE(b);
    injecao::falhar({.operacao = "duplicar", .erro = injecao::Erro::sem_recursos});
    auto recusada = b->duplicar();
    ASSERT_FALSE(recusada);
    EXPECT_EQ(recusada.erro().codigo, EAGAIN);
    injecao::limpar();
    // The refusal was for one attempt; the handle itself is unharmed and can be duplicated
    // afterwards.
    EXPECT_TRUE(b->duplicar());
}

// A thread's batch reads share one ring however many calls it makes, and
// batches larger than the ring, calls through the plain path between them,
// batches in flight together and a call after those all read every file
// whole.
TEST_F(Win, LeiturasEmLoteDeUmaThreadNumSoAnel) {
    constexpr std::size_t ARQUIVOS = 300;
    std::vector<std::string> dados;
    std::vector<Arquivo> arquivos;
    for (std::size_t i = 0; i < ARQUIVOS; ++i) {
        // Sizes run from 1 to 8992 bytes: file 243 has 1 + 8991, and at 244 the remainder starts
        // again with 29.
        dados.push_back(bytes(1 + i * 37 % 9000));
        auto a = Arquivo::abrir(criar("l" + std::to_string(i), dados.back()), {});
        ASSERT_TRUE(a);
        arquivos.push_back(std::move(*a));
    }
    // Each slot has 4096 bytes more than the largest size could need, so every read ends at the
    // end of its file and not at the end of its space.
    std::vector<std::vector<std::uint8_t>> espaco(ARQUIVOS, std::vector<std::uint8_t>(9000 + 4096));
    // Reads the first files in one batch and compares each answer. The same handles are read in
    // every call, so a read has to start at the beginning of the file wherever an earlier one
    // stopped.
    auto ler = [&](std::size_t quantos) {
        std::vector<Arquivo::Leitura> leituras;
        for (std::size_t i = 0; i < quantos; ++i)
            leituras.push_back({&arquivos[i], espaco[i].data(), espaco[i].size()});
        Arquivo::ler_em_lote(leituras);
        for (std::size_t i = 0; i < quantos; ++i) {
            const auto& r = *leituras[i].resposta;
            ASSERT_TRUE(r) << i;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(espaco[i].data()), *r), dados[i])
                << i;
        }
    };
    // A new thread starts without a ring. The single read comes before the descriptors are
    // counted, so whatever the thread keeps open for its batches is already part of the count.
    std::thread([&] {
        ler(1);
        const auto descritores = teste::descritores_abertos();
        const struct {
            std::size_t quantos;
            bool com_io_uring;
        } chamadas[] = {{40, true},        {ARQUIVOS, true}, {3, false},
                        {ARQUIVOS, false}, {ARQUIVOS, true}, {2, true}};
        for (const auto& c : chamadas) {
            SCOPED_TRACE(testing::Message() << c.quantos << (c.com_io_uring ? " io_uring" : ""));
            injecao::limpar();
            if (!c.com_io_uring)
                injecao::falhar({.operacao = "io_uring", .erro = injecao::Erro::sem_chamada});
            ler(c.quantos);
            // An unchanged count shows that no call opened a ring and left it behind, whatever its
            // size or road.
            EXPECT_EQ(teste::descritores_abertos(), descritores);
        }
        // Two batches in flight at once, the second on a ring of its own,
        // concluded in the other order; then the thread's ring again.
        for (const bool com_io_uring : {true, false}) {
            SCOPED_TRACE(com_io_uring ? "em voo, io_uring" : "em voo, de uma vez");
            injecao::limpar();
            if (!com_io_uring)
                injecao::falhar({.operacao = "io_uring", .erro = injecao::Erro::sem_chamada});
            std::vector<Arquivo::Leitura> primeiras, segundas;
            for (std::size_t i = 0; i < ARQUIVOS; ++i) {
                (i < 100 ? primeiras : segundas)
                    .push_back({&arquivos[i], espaco[i].data(), espaco[i].size()});
            }
            // The first hundred files and the other two hundred are under way together. The
            // vectors and buffers must stay as they are until both are concluded, since the
            // answers are written into them.
            LeiturasEmCurso a = Arquivo::iniciar_leituras_em_lote(primeiras);
            LeiturasEmCurso b = Arquivo::iniciar_leituras_em_lote(segundas);
            b.concluir();
            a.concluir();
            // Concluding twice must be harmless: the second call finds nothing to wait for and
            // leaves the answers alone.
            a.concluir();
            for (std::size_t i = 0; i < ARQUIVOS; ++i) {
                // The second batch starts at file 100, so file 100 is its entry 0.
                const auto& r = *(i < 100 ? primeiras[i] : segundas[i - 100]).resposta;
                ASSERT_TRUE(r) << i;
                EXPECT_EQ(std::string(reinterpret_cast<const char*>(espaco[i].data()), *r),
                          dados[i])
                    << i;
            }
            // Checked while both objects still exist: concluding, not destroying them, gives back
            // the additional ring.
            EXPECT_EQ(teste::descritores_abertos(), descritores);
            ler(ARQUIVOS);
        }
        injecao::limpar();
    }).join();
}

// The size of this process's descriptor table.
std::uint64_t tabela_de_descritores() {
    std::ifstream status("/proc/self/status");
    std::string linha;
    while (std::getline(status, linha)) {
        if (linha.starts_with("FDSize:")) return std::stoull(linha.substr(7));
    }
    return 0;
}

// The descriptor table grows to the room asked for, or to the process's
// limit when that is lower, and keeps no descriptor open for it.
TEST(Descritores, TabelaReservadaAteOLimite) {
    struct rlimit original {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &original), 0);
    const std::uint64_t antes = tabela_de_descritores();
    ASSERT_GT(antes, 0u);
    const auto abertos = teste::descritores_abertos();
    const struct {
        std::uint64_t pedido;
        std::uint64_t limite;  // the soft limit meanwhile (0: as it is)
        std::uint64_t minimo;  // the table afterwards, at least
    } casos[] = {
        {2 * antes, 0, 2 * antes},
        {64 * antes, 8 * antes, 8 * antes - 1},
        {1, 0, antes},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.pedido << " " << c.limite);
        // A request above the hard limit could not be met on this machine, so the test stops
        // there.
        if (original.rlim_max != RLIM_INFINITY && c.pedido > original.rlim_max) GTEST_SKIP();
        struct rlimit limite = original;
        if (c.limite) limite.rlim_cur = c.limite;
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &limite), 0);
        reservar_descritores(c.pedido);
        // The original limit returns right after the call, before the checks, which need
        // descriptors themselves.
        ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &original), 0);
        EXPECT_GE(tabela_de_descritores(), c.minimo);
        EXPECT_EQ(teste::descritores_abertos(), abertos);
    }
}

// The scratch file has no name while it is open, and carries its data.
TEST_F(Win, ArquivoEfemeroSemNomeEnquantoAberto) {
    BufferAlinhado bloco(2 * ALINHAMENTO);
    std::fill(bloco.dados(), bloco.dados() + bloco.tamanho(), std::uint8_t{0x5A});
    {
        auto a = Arquivo::criar_efemero(caminho("e.tmp"));
        ASSERT_TRUE(a);
        EXPECT_FALSE(existe(caminho("e.tmp")));
        ASSERT_TRUE(a->escrever_tudo(bloco.dados(), bloco.tamanho()));
        // The write left the position at the end; without going back the read would find nothing.
        ASSERT_TRUE(a->posicionar(0));
        BufferAlinhado lido(bloco.tamanho());
        const auto n = a->ler(lido.dados(), lido.tamanho());
        ASSERT_TRUE(n);
        EXPECT_EQ(*n, bloco.tamanho());
        EXPECT_TRUE(std::equal(lido.dados(), lido.dados() + *n, bloco.dados()));
    }
    EXPECT_FALSE(existe(caminho("e.tmp")));

    // Never opened through a link: the link goes, its target stays as it was.
    criar("alvo", "alvo");
    // The name is now a link to another file. Opening through it would overwrite the target with
    // the block.
    ASSERT_EQ(::symlink(caminho("alvo").c_str(), caminho("e.tmp").c_str()), 0);
    {
        auto a = Arquivo::criar_efemero(caminho("e.tmp"));
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->escrever_tudo(bloco.dados(), bloco.tamanho()));
    }
    EXPECT_FALSE(existe(caminho("e.tmp")));
    EXPECT_EQ(conteudo(caminho("alvo")), "alvo");

    injecao::falhar({"posicionar", injecao::Erro::entrada_saida});
    auto b = Arquivo::criar_efemero(caminho("e.tmp"));
    ASSERT_TRUE(b);
    // Creation goes through and the injected error appears only here, passed on as EIO.
    const auto p = b->posicionar(0);
    ASSERT_FALSE(p);
    EXPECT_EQ(p.erro().codigo, EIO);
}

TEST_F(Win, RenomearSemSubstituirNuncaSubstitui) {
    // One round uses the exclusive rename of the kernel, the other has it refused so that the
    // layer links the new name and unlinks the old. Linking also fails when the name exists, so
    // both must give EEXIST and leave the two files untouched.
    for (const bool sem_renameat2 : {false, true}) {
        SCOPED_TRACE(sem_renameat2 ? "link + unlink" : "renameat2");
        injecao::limpar();
        if (sem_renameat2) {
            injecao::falhar({.operacao = "renomear_exclusivo",
                             .erro = injecao::Erro::invalido,
                             .dali_em_diante = true});
        }
        const std::string de = criar("de", "novo");
        const std::string para = criar("para", "existente");
        auto r = renomear_sem_substituir(de, para);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.erro().codigo, EEXIST);
        EXPECT_EQ(conteudo(para), "existente");
        EXPECT_EQ(conteudo(de), "novo");

        ASSERT_TRUE(renomear_sem_substituir(de, caminho("livre")));
        EXPECT_FALSE(existe(de));
        EXPECT_EQ(conteudo(caminho("livre")), "novo");
        ::unlink(caminho("livre").c_str());
        ::unlink(para.c_str());
    }
    // A folder cannot take the link road: it keeps the first answer.
    ASSERT_EQ(::mkdir(caminho("pasta").c_str(), 0700), 0);
    injecao::falhar({.operacao = "renomear_exclusivo", .erro = injecao::Erro::invalido});
    auto pasta = renomear_sem_substituir(caminho("pasta"), caminho("outra"));
    ASSERT_FALSE(pasta);
    EXPECT_EQ(pasta.erro().codigo, EINVAL);
}

TEST_F(Win, RenomearSubstituindoTrocaOArquivo) {
    const std::string de = criar("de", "novo");
    const std::string para = criar("para", "velho");
    // A read-only target does not stop the exchange: on Linux a rename needs write permission on
    // the folder, not on the file replaced.
    ASSERT_EQ(::chmod(para.c_str(), 0444), 0);
    ASSERT_TRUE(renomear_substituindo(de, para));
    EXPECT_EQ(conteudo(para), "novo");
    EXPECT_FALSE(existe(de));
}

TEST_F(Win, PastasEApagar) {
    auto criada = criar_pasta(caminho("p"));
    ASSERT_TRUE(criada);
    // The value tells a folder made now from one that was there; both are successes. A file under
    // that name is an error, as checked below.
    EXPECT_TRUE(*criada);
    auto existia = criar_pasta(caminho("p"));
    ASSERT_TRUE(existia);
    EXPECT_FALSE(*existia);
    auto arquivo = criar_pasta(criar("f"));
    ASSERT_FALSE(arquivo);
    EXPECT_EQ(arquivo.erro().codigo, EEXIST);

    ASSERT_TRUE(criar_pastas(caminho("x/y/z")));
    ASSERT_TRUE(criar_pastas(caminho("x/y/z")));
    EXPECT_EQ(ler_informacao(caminho("x/y/z"), Links::seguir)->tipo, TipoEntrada::pasta);
    // f is a file, so no folder can be made beneath it.
    EXPECT_FALSE(criar_pastas(caminho("f/g")));

    // Removal takes only an empty folder: x still holds y, while z has nothing inside.
    auto cheia = remover_pasta(caminho("x"));
    ASSERT_FALSE(cheia);
    EXPECT_EQ(cheia.erro().codigo, ENOTEMPTY);
    EXPECT_TRUE(remover_pasta(caminho("x/y/z")));
    EXPECT_TRUE(apagar(caminho("f")));
    EXPECT_FALSE(existe(caminho("f")));
    EXPECT_EQ(apagar(caminho("f")).erro().codigo, ENOENT);
}

TEST_F(Win, InformacaoEPalavraDeAtributos) {
    criar("normal.txt", "abc");
    ASSERT_EQ(::chmod(criar("so_leitura.txt").c_str(), 0444), 0);
    criar(".oculto");
    ASSERT_EQ(::mkdir(caminho("pasta").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(caminho(".pasta_oculta").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("normal.txt", caminho("link").c_str()), 0);
    // The word is built from the mode, the leading dot and the kind of entry, and flags combine,
    // as for a hidden folder. The link appears twice: on its own it is a link, followed it has the
    // attributes of its target.
    const struct {
        const char* nome;
        Links links;
        std::uint32_t atributos;
        TipoEntrada tipo;
    } casos[] = {
        {"normal.txt", Links::seguir, ATRIBUTO_NORMAL, TipoEntrada::arquivo},
        {"so_leitura.txt", Links::seguir, ATRIBUTO_SOMENTE_LEITURA, TipoEntrada::arquivo},
        {".oculto", Links::seguir, ATRIBUTO_OCULTO, TipoEntrada::arquivo},
        {"pasta", Links::seguir, ATRIBUTO_PASTA, TipoEntrada::pasta},
        {".pasta_oculta", Links::seguir, ATRIBUTO_PASTA | ATRIBUTO_OCULTO, TipoEntrada::pasta},
        {"link", Links::nao_seguir, ATRIBUTO_LINK, TipoEntrada::link},
        {"link", Links::seguir, ATRIBUTO_NORMAL, TipoEntrada::arquivo},
    };
    for (const auto& c : casos) {
        auto info = ler_informacao(caminho(c.nome), c.links);
        ASSERT_TRUE(info) << c.nome;
        EXPECT_EQ(info->atributos, c.atributos) << c.nome;
        EXPECT_EQ(info->tipo, c.tipo) << c.nome;
    }
    auto normal = ler_informacao(caminho("normal.txt"), Links::seguir);
    auto pelo_link = ler_informacao(caminho("link"), Links::seguir);
    EXPECT_EQ(normal->tamanho, 3u);
    EXPECT_EQ(normal->inode, pelo_link->inode);
    EXPECT_EQ(normal->dispositivo, pelo_link->dispositivo);
    // A plain stat gives the reference. Its mode also carries the file type, which the mask 07777
    // removes before comparing.
    struct stat st {};
    ASSERT_EQ(::stat(caminho("normal.txt").c_str(), &st), 0);
    EXPECT_EQ(normal->escrita, para_filetime(st.st_mtim));
    EXPECT_EQ(normal->modo, st.st_mode & 07777u);

    auto aberto = Arquivo::abrir(caminho("normal.txt"), {});
    ASSERT_TRUE(aberto);
    // Asking through the handle must identify the same file, with the same creation time, as
    // asking through the path.
    auto pelo_handle = aberto->informacao();
    ASSERT_TRUE(pelo_handle);
    EXPECT_EQ(pelo_handle->inode, normal->inode);
    EXPECT_EQ(pelo_handle->criacao, normal->criacao);
}

TEST_F(Win, ListagemComTiposEFalhaNoMeio) {
    criar("a.txt", "12345");
    ASSERT_EQ(::mkdir(caminho("sub").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("a.txt", caminho("l").c_str()), 0);
    auto lista = ListagemPasta::abrir(raiz_);
    ASSERT_TRUE(lista);
    std::set<std::pair<std::string, TipoEntrada>> vistos;
    // An entry carries its own kind, so the link is listed as a link; its target's five bytes show
    // only when informacao is told to follow.
    while (auto e = lista->proxima()) {
        vistos.insert({e->nome, e->tipo});
        if (e->nome == "l") {
            EXPECT_EQ(lista->informacao(*e, Links::seguir)->tamanho, 5u);
            EXPECT_EQ(lista->informacao(*e, Links::nao_seguir)->tipo, TipoEntrada::link);
        }
    }
    // An empty answer from proxima means either the end or a failure, so a caller has to ask
    // erro() to know that the listing is complete.
    EXPECT_FALSE(lista->erro());
    const std::set<std::pair<std::string, TipoEntrada>> esperados = {
        {"a.txt", TipoEntrada::arquivo}, {"sub", TipoEntrada::pasta}, {"l", TipoEntrada::link}};
    // Comparing whole sets also shows that "." and ".." are not listed.
    EXPECT_EQ(vistos, esperados);

    // The first entry comes through and the second fails. The error stays readable, and asking
    // again yields nothing more.
    injecao::falhar(
        {.operacao = "listar_proxima", .erro = injecao::Erro::entrada_saida, .enesima = 2});
    auto falha = ListagemPasta::abrir(raiz_);
    ASSERT_TRUE(falha);
    EXPECT_TRUE(falha->proxima());
    EXPECT_FALSE(falha->proxima());
    ASSERT_TRUE(falha->erro());
    EXPECT_EQ(falha->erro()->codigo, EIO);
    EXPECT_FALSE(falha->proxima());

    auto ausente = ListagemPasta::abrir(caminho("nada"));
    ASSERT_FALSE(ausente);
    EXPECT_EQ(ausente.erro().codigo, ENOENT);
}

TEST_F(Win, BloqueioExclusivoConsultivo) {
    const std::string c = criar("trava.tmp");
    // Two separate opens of one file in the same process compete for the lock as two processes
    // would.
    auto a = Arquivo::abrir(c, {});
    auto b = Arquivo::abrir(c, {});
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(a->bloquear_exclusivo());
    auto segundo = b->bloquear_exclusivo();
    ASSERT_FALSE(segundo);
    EXPECT_EQ(segundo.erro().codigo, EWOULDBLOCK);
    // Closing the holder releases the lock, and the handle that was refused can take it.
    a->fechar();
    EXPECT_TRUE(b->bloquear_exclusivo());
}

TEST(Threads, NomeEModoSegundoPlano) {
    std::string nome;
    int prioridade = 0;
    // Runs on a thread that ends here, because the lowered priority would otherwise stay with the
    // thread of the tests.
    std::thread t([&] {
        // Linux keeps 15 characters and a terminator; a longer name is an error for
        // pthread_setname_np, so the layer has to cut these 21 characters.
        nomear_thread("copia-123456789012345");
        char lido[16] = {};
        ::pthread_getname_np(::pthread_self(), lido, sizeof lido);
        nome = lido;
        modo_segundo_plano();
        errno = 0;
        // Linux keeps the nice value per thread, so the thread's id is asked about and not the
        // process's.
        prioridade = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
    });
    t.join();
    EXPECT_EQ(nome, "copia-123456789");
    EXPECT_EQ(prioridade, 19);
    EXPECT_EQ(id_processo(), static_cast<std::uint32_t>(::getpid()));
}

TEST(Injecao, EnesimaDaliEmDianteSufixoELimpeza) {
    injecao::limpar();
    injecao::falhar(
        {.operacao = "ler", .erro = injecao::Erro::entrada_saida, .enesima = 2, .sufixo = ".a"});
    injecao::falhar({.operacao = "ler",
                     .erro = injecao::Erro::sem_espaco,
                     .enesima = 3,
                     .dali_em_diante = true,
                     .sufixo = ".b"});
    using E = std::optional<injecao::Erro>;
    std::vector<E> a;
    std::vector<E> b;
    // Each rule counts only the calls that match its operation and suffix. The reads of ".a" and
    // ".b" alternate, yet the second of ".a" fires although it is the third read in all, and the
    // rule for ".b" fires from its own third on.
    for (int i = 0; i < 5; ++i) {
        a.push_back(injecao::consultar("ler", "/x.a"));
        b.push_back(injecao::consultar("ler", "/x.b"));
        EXPECT_FALSE(injecao::consultar("escrever", "/x.a"));
    }
    const E io = injecao::Erro::entrada_saida;
    const E cheio = injecao::Erro::sem_espaco;
    EXPECT_EQ(a, (std::vector<E>{{}, io, {}, {}, {}}));
    EXPECT_EQ(b, (std::vector<E>{{}, {}, cheio, cheio, cheio}));
    injecao::limpar();
    EXPECT_FALSE(injecao::consultar("ler", "/x.b"));
}

TEST(Injecao, ContagemSeguraEntreThreads) {
    injecao::limpar();
    injecao::falhar({.operacao = "abrir", .erro = injecao::Erro::entrada_saida, .enesima = 500});
    std::atomic<int> disparos{0};
    std::vector<std::thread> threads;
    // Eight threads make 1600 queries in all and the rule is for number 500. Exactly one may see
    // it: a count shared badly could fire twice or skip the number.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                if (injecao::consultar("abrir", "/q")) ++disparos;
            }
        });
    }
    for (auto& t : threads)
        t.join();
    injecao::limpar();
    EXPECT_EQ(disparos, 1);
}

TEST_F(Win, ByteInvertidoNaLeituraEscolhida) {
    const std::string c = criar("v.bin", "abcdef");
    // Picks the second read of the file and the byte at offset 1 in it. The reads give "abc" and
    // "def", so 'e' (0x65) arrives as 0x9A and the first read is untouched.
    injecao::inverter_byte("v.bin", 2, 1);
    std::uint8_t buffer[3];
    auto a = Arquivo::abrir(c, {});
    ASSERT_TRUE(a);
    ASSERT_EQ(*a->ler(buffer, 3), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), "abc");
    ASSERT_EQ(*a->ler(buffer, 3), 3u);
    EXPECT_EQ(buffer[1], static_cast<std::uint8_t>('e' ^ 0xFF));
}

// A write left in flight lands whole at its place, in pieces through io_uring
// or at once; a failure shows when it is concluded, as often as asked.
TEST_F(Win, EscritaIniciadaChegaInteiraNosDoisCaminhos) {
    const std::size_t tamanhos[] = {1, 4096, std::size_t{1} << 20, (std::size_t{3} << 20) + 5};
    for (const bool com_io_uring : {true, false}) {
        for (const std::size_t n : tamanhos) {
            SCOPED_TRACE(std::string(com_io_uring ? "io_uring " : "de uma vez ") +
                         std::to_string(n));
            injecao::limpar();
            if (!com_io_uring)
                injecao::falhar({.operacao = "io_uring", .erro = injecao::Erro::sem_chamada});
            const std::string dados = bytes(n + 3);
            // The creation is exclusive, so the file of the previous round has to go first.
            std::filesystem::remove(caminho("e.bin"));
            auto a = Arquivo::abrir(caminho("e.bin"),
                                    {.ler = false, .escrever = true, .criacao = Criacao::novo});
            ASSERT_TRUE(a);
            ASSERT_TRUE(a->escrever_tudo(reinterpret_cast<const std::uint8_t*>(dados.data()), 3));
            // Starts at offset 3, after the bytes already written, from an address that is also 3
            // further on. The source must stay alive and unchanged until the write is concluded.
            EscritaEmCurso escrita =
                a->iniciar_escrita(3, reinterpret_cast<const std::uint8_t*>(dados.data()) + 3, n);
            EXPECT_TRUE(escrita.concluir());
            EXPECT_TRUE(escrita.concluir());
            a->fechar();
            EXPECT_EQ(conteudo(caminho("e.bin")), dados);
        }
    }
    for (const bool com_io_uring : {true, false}) {
        SCOPED_TRACE(com_io_uring ? "falha, io_uring" : "falha, de uma vez");
        injecao::limpar();
        if (!com_io_uring)
            injecao::falhar({.operacao = "io_uring", .erro = injecao::Erro::sem_chamada});
        injecao::falhar({"escrever", injecao::Erro::sem_espaco, 1, false, "f.bin"});
        std::filesystem::remove(caminho("f.bin"));
        auto a = Arquivo::abrir(caminho("f.bin"),
                                {.ler = false, .escrever = true, .criacao = Criacao::novo});
        ASSERT_TRUE(a);
        const std::string dados = bytes(5000);
        EscritaEmCurso escrita =
            a->iniciar_escrita(0, reinterpret_cast<const std::uint8_t*>(dados.data()), 5000);
        // The injected rule fires once, yet both conclusions report ENOSPC: the outcome is kept in
        // the object and not asked for again.
        for (int vez = 0; vez < 2; ++vez) {
            const auto r = escrita.concluir();
            ASSERT_FALSE(r);
            EXPECT_EQ(r.erro().codigo, ENOSPC);
        }
        a->fechar();
        EXPECT_EQ(conteudo(caminho("f.bin")), "");
    }
    injecao::limpar();
}

// The read-ahead of a worker's next files brings them into the page cache
// through io_uring and one by one alike, and passes over a file it cannot open.
TEST_F(Win, PreLeituraTrazOsArquivosAoCacheNosDoisCaminhos) {
    // Within the smallest read-ahead window a system has (128 KiB), which bounds one hint.
    const std::size_t tamanhos[] = {1, 4096, 70000, 128 << 10};
    for (const bool com_io_uring : {true, false}) {
        SCOPED_TRACE(com_io_uring ? "io_uring" : "um a um");
        injecao::limpar();
        if (!com_io_uring)
            injecao::falhar({.operacao = "io_uring", .erro = injecao::Erro::sem_chamada});
        std::vector<Caminho> caminhos;
        for (std::size_t k = 0; k < std::size(tamanhos); ++k) {
            caminhos.push_back(criar("p" + std::to_string(k), bytes(tamanhos[k])));
            // Writing a file leaves it in the cache, so it is put out first; otherwise the wait
            // below would succeed without any read-ahead.
            if (!teste::tirar_do_cache(caminhos.back()))
                GTEST_SKIP() << "o sistema de arquivos guarda tudo em memória";
        }
        const Caminho ausente = caminho("nada");
        // The absent file goes first, so the others are reached only if a failed open does not end
        // the call. The entries hold pointers into caminhos, which therefore must not grow from
        // here on.
        std::vector<PreLeitura> arquivos{{&ausente, 10}};
        for (std::size_t k = 0; k < caminhos.size(); ++k)
            arquivos.push_back({&caminhos[k], tamanhos[k]});

        pre_ler(arquivos);

        // The reads run on after the hint returns; a page counts once read.
        for (std::size_t k = 0; k < caminhos.size(); ++k) {
            while (teste::bytes_em_cache(caminhos[k]) != tamanhos[k])
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
}

// The ring a thread keeps for its hints serves call after call, a call of
// more files than its table at once, and comes round its table again.
TEST_F(Win, PreLeituraEmMuitasChamadasEMaisArquivosQueOAnel) {
    std::vector<Caminho> caminhos;
    for (int k = 0; k < 300; ++k) {
        caminhos.push_back(criar("m" + std::to_string(k), bytes(4096)));
        if (!teste::tirar_do_cache(caminhos.back()))
            GTEST_SKIP() << "o sistema de arquivos guarda tudo em memória";
    }
    // A thread of its own gets a new ring and has ended before the cache is checked, so the hints
    // must take effect without the thread that gave them.
    std::thread([&] {
        // 60 + 60 + 180: the third call overflows the table twice.
        const std::pair<int, int> chamadas[] = {{0, 60}, {60, 120}, {120, 300}};
        for (const auto& [de, ate] : chamadas) {
            std::vector<PreLeitura> arquivos;
            // The upper bound is excluded, so the three ranges cover the 300 files once each.
            for (int k = de; k < ate; ++k)
                arquivos.push_back({&caminhos[static_cast<std::size_t>(k)], 4096});
            pre_ler(arquivos);
        }
    }).join();
    // Waits for every file, so an entry lost when the table is reused would be noticed.
    for (const auto& c : caminhos) {
        while (teste::bytes_em_cache(c) != 4096)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace
}  // namespace motor
