/*
 * Runs copiar_arquivo, the copy of one file, over real files and checks four things each time: the
 * result variant, the bytes at the destination, the state of the source and whether temporary
 * names were left behind. The fixture keeps sources in o/ and destinations in d/; a test sets
 * opcoes_, describes a file through preparar or item, and calls copiar, which builds the run
 * context on first use. Tests that loop over cases therefore change the options first and reset
 * contexto_ before the next copy. Failures, altered reads and changes in mid-copy come from the
 * injecao rules, which name an operation and usually the end of a path. Where the state during a
 * copy matters, the copy runs on a second thread and the test steers it through controle_ and
 * progresso_.
 */
#include "motor/copiar.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "cache_teste.h"
#include "copia_teste.h"
#include "motor/blocos.h"
#include "motor/verificacao.h"
#include "motor/win/erros.h"

namespace motor {
namespace {

namespace fs = std::filesystem;
namespace ra = resultado_arquivo;
using namespace std::chrono_literals;
using teste::ARQUIVOS_SEM_NOME;
using teste::bytes;
using teste::esperar_que;
using teste::MIB;
using teste::tem_conteudo;

// The text of a failure injected as EIO.
std::string falha_eio() {
    // Goes through the engine's own text function, so the expected words follow the error code the
    // injection raises on the platform at hand instead of being spelled out here.
    return texto_erro_windows(injecao::erro_de(injecao::Erro::entrada_saida));
}

// 4660 is 0x1234 and 26 is 0x1a. Zero still yields one digit, and the widest values show that
// neither number is cut, the second one at 64 bits. The shape matters beyond this test:
// temporarios_em recognises leftovers by the ".vk" start and the ".tmp" end.
TEST(NomeTemporario, HexadecimalMinusculoSemZerosAEsquerda) {
    EXPECT_EQ(nome_temporario(4660, 26), ".vk1234-1a.tmp");
    EXPECT_EQ(nome_temporario(0, 0), ".vk0-0.tmp");
    EXPECT_EQ(nome_temporario(0xffffffff, 0xffffffffffffffff), ".vkffffffff-ffffffffffffffff.tmp");
}

// Each test starts with empty o/ and d/ folders. Cases inside one test share the fixture's
// options, control, progress and buffer, so whatever a case changes must be put back or set anew
// by the next one.
class CopiaArquivo : public teste::CopiaTeste {
  protected:
    void SetUp() override {
        CopiaTeste::SetUp();
        fs::create_directories(caminho("o"));
        fs::create_directories(caminho("d"));
    }

    // The block size counts only when this call is the one that builds the context. Once contexto_
    // exists the argument has no effect until a reset, so tests with their own block size must not
    // touch contexto() before calling this.
    ResultadoArquivo copiar(const ItemCopia& i, std::optional<Caminho> anterior = std::nullopt,
                            std::uint64_t bloco = 4 * MIB) {
        return copiar_arquivo(i, contexto(bloco), buffer_, anterior);
    }

    // A source o/a.bin with `dados` and, when asked, an older d/a.bin.
    ItemCopia preparar(const std::string& dados, const std::string& antigo = {}) {
        // The item is read from the disk after the source is written, so its size and times match
        // the file until a test alters one of them on purpose. An empty `antigo` means no
        // destination at all; an existing empty destination cannot be asked for here.
        const std::string o = criar("o/a.bin", dados);
        if (!antigo.empty()) {
            criar("d/a.bin", antigo);
            // Dated an hour before the source, so the two do not share a write time and the source
            // counts as the newer one.
            fs::last_write_time(caminho("d/a.bin"), fs::last_write_time(o) - 1h);
        }
        return item(o, caminho("d/a.bin"));
    }

    // Gives a text for every variant, so it can be compared with an expected message and also
    // streamed as the detail of a failed assertion. A copy that unexpectedly succeeded shows its
    // variant index instead of an empty string.
    std::string erro_de(const ResultadoArquivo& r) const {
        const auto* e = std::get_if<ra::Erro>(&r);
        return e ? e->mensagem : "(não é erro: variante " + std::to_string(r.index()) + ")";
    }

    // Looks at the direct entries of d/ only, and d/ must exist. A test whose destination lies
    // elsewhere has to check that folder itself.
    void sem_temporarios() const { EXPECT_TRUE(temporarios_em(caminho("d")).empty()); }

    // Gives the file the write time of `modelo`, moved by `deslocamento`, to
    // the system's own precision (std::filesystem keeps whole seconds on
    // Windows).
    static void escrito_como(const std::string& caminho, const std::string& modelo,
                             std::chrono::seconds deslocamento = {}) {
        // The ASSERT macros return from this helper only: the calling test records the failure and
        // goes on.
        const auto info = ler_informacao(modelo, Links::seguir);
        ASSERT_TRUE(info) << modelo;
        auto arquivo = Arquivo::abrir(caminho, {.escrever = true});
        ASSERT_TRUE(arquivo) << caminho;
        // A FileTime counts units of 100 ns, so a second is 10,000,000 of them and a shift of -1h
        // adds -36,000,000,000. The sum is made in signed 64 bits so that a negative shift
        // subtracts.
        const auto escrita = static_cast<FileTime>(static_cast<std::int64_t>(info->escrita) +
                                                   deslocamento.count() * 10'000'000);
        ASSERT_TRUE(arquivo->definir_datas_e_atributos(0, 0, escrita, 0));
    }

    // One buffer serves every copy of a test, so two copies must not run at the same time. Tests
    // that copy on a thread join it before the next case starts.
    BufferAlinhado buffer_{LIMITE_ARQUIVO_PEQUENO};
};

// The source has 13 bytes and the destination 6 in each row, so the sizes always differ and the
// substituirSeMaisNovo rows turn on the write time alone. Equal times count as not newer and are
// skipped.
TEST_F(CopiaArquivo, CadaPoliticaContraUmDestinoExistente) {
    enum class Idade { mais_velho, igual, mais_novo };
    const struct {
        SeJaExistir politica;
        Idade destino;
        bool copia;
        bool substitui;
        const char* escrito;  // where the new bytes land, when copied
    } casos[] = {
        {SeJaExistir::perguntar, Idade::mais_velho, false, false, nullptr},
        {SeJaExistir::substituir, Idade::mais_novo, true, true, "d/a.txt"},
        {SeJaExistir::substituirSeMaisNovo, Idade::mais_velho, true, true, "d/a.txt"},
        {SeJaExistir::substituirSeMaisNovo, Idade::igual, false, false, nullptr},
        {SeJaExistir::substituirSeMaisNovo, Idade::mais_novo, false, false, nullptr},
        {SeJaExistir::pular, Idade::mais_velho, false, false, nullptr},
        {SeJaExistir::manterAmbos, Idade::mais_velho, true, false, "d/a (3).txt"},
    };
    for (const auto& c : casos) {
        // The trace number packs the row: the last digit is the destination's age (0 older, 1
        // equal, 2 newer) and what stands before it is the policy's value.
        SCOPED_TRACE(static_cast<int>(c.politica) * 10 + static_cast<int>(c.destino));
        // Starting from an empty folder keeps a file made by an earlier case, such as a replaced
        // a.txt, out of this one.
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        const std::string o = criar("o/a.txt", "conteudo novo");
        criar("d/a.txt", "antigo");
        // Occupies the first name that keeping both would try, so that policy has to move on to "a
        // (3).txt". This file must survive every policy.
        criar("d/a (2).txt", "outro");
        escrito_como(caminho("d/a.txt"), o,
                     c.destino == Idade::mais_velho ? -1h
                     : c.destino == Idade::igual    ? 0h
                                                    : 1h);
        opcoes_.seJaExistir = c.politica;
        // The context is built from opcoes_ on first use, so the one from the previous case has to
        // go after the policy is changed.
        contexto_.reset();

        const ResultadoArquivo r = copiar(item(o, caminho("d/a.txt")));

        if (c.copia) {
            const auto* copiado = std::get_if<ra::Copiado>(&r);
            ASSERT_NE(copiado, nullptr) << erro_de(r);
            EXPECT_EQ(copiado->bytes, 13u);
            EXPECT_EQ(copiado->substituido, c.substitui);
            EXPECT_FALSE(copiado->verificado);
            EXPECT_TRUE(tem_conteudo(caminho(c.escrito), "conteudo novo"));
        } else if (c.politica == SeJaExistir::perguntar) {
            const auto* conflito = std::get_if<Conflito>(&r);
            ASSERT_NE(conflito, nullptr);
            EXPECT_EQ(conflito->origem, o);
            EXPECT_EQ(conflito->destino, caminho("d/a.txt"));
            EXPECT_EQ(conflito->tamanho_origem, 13u);
            EXPECT_EQ(conflito->tamanho_destino, 6u);
            // Both times are read again from the files rather than taken from the result, so a
            // conflict that swapped source and destination would fail here.
            EXPECT_EQ(conflito->escrita_origem, item(o, "").escrita);
            EXPECT_EQ(conflito->escrita_destino, item(caminho("d/a.txt"), "").escrita);
        } else {
            const auto* pulado = std::get_if<ra::Pulado>(&r);
            ASSERT_NE(pulado, nullptr);
            EXPECT_EQ(pulado->motivo, MotivoPulo::jaExistia);
        }
        // Covers the manterAmbos row as well: it does copy, yet the file already under the wanted
        // name stays as it was.
        if (!c.substitui) {
            EXPECT_TRUE(tem_conteudo(caminho("d/a.txt"), "antigo"));
        }
        EXPECT_TRUE(tem_conteudo(caminho("d/a (2).txt"), "outro"));
        sem_temporarios();
    }
}

// These rules are settled before seJaExistir is consulted, so several rows set a policy that would
// give another answer if it were asked first. The first row pairs a size filter with a folder at
// the destination: getting `filtro` rather than the folder error shows which check comes first.
TEST_F(CopiaArquivo, DecisoesQueVemAntesDaPolitica) {
    // The reference time is the write time of a file made just now, so it comes from the file
    // system's clock, like the times it is compared with.
    const std::int64_t agora = static_cast<std::int64_t>(item(criar("relogio"), "").escrita);
    const struct {
        const char* nome;
        // A plain function pointer takes only lambdas without captures, which is why the reference
        // time arrives as an argument.
        void (*ajustar)(Opcoes&, std::int64_t hora);
        bool pasta_no_destino;
        bool destino_igual;  // same size and write time as the source
        // Relative to the temporary folder; it is turned into a full path just before the copy.
        std::optional<Caminho> anterior;
        // The bool alternative stands for a copy that replaced the destination. Its value is not
        // read: the check asserts `substituido` whenever neither of the other two alternatives is
        // held.
        std::variant<MotivoPulo, std::string, bool> esperado;  // skip, error, or replaced?
    } casos[] = {
        {"tamanho acima do limite, antes de olhar o destino",
         [](Opcoes& o, std::int64_t) { o.tamanhoMaximo = 12; }, true, false, std::nullopt,
         MotivoPulo::filtro},
        {"no limite copia",
         [](Opcoes& o, std::int64_t) {
             // The source has exactly 13 bytes, so the limit is inclusive: 13 lets it through,
             // while 12 in the row above filters it out.
             o.tamanhoMaximo = 13;
             o.seJaExistir = SeJaExistir::substituir;
         },
         false, false, std::nullopt, true},
        {"pasta no destino mesmo sob substituir",
         [](Opcoes& o, std::int64_t) { o.seJaExistir = SeJaExistir::substituir; }, true, false,
         std::nullopt, std::string(MENSAGEM_PASTA_NO_DESTINO)},
        {"sincronizar: igual é idêntico",
         [](Opcoes& o, std::int64_t) { o.modo = Modo::sincronizar; }, false, true, std::nullopt,
         MotivoPulo::identico},
        {"sincronizar: diferente segue a política",
         [](Opcoes& o, std::int64_t) {
             o.modo = Modo::sincronizar;
             o.seJaExistir = SeJaExistir::pular;
         },
         false, false, std::nullopt, MotivoPulo::jaExistia},
        {"retomada: igual é idêntico",
         [](Opcoes& o, std::int64_t hora) { o.retomarDesde = hora - 10'000'000'000; }, false, true,
         std::nullopt, MotivoPulo::identico},
        {"retomada: escrito depois do ponto é substituído sem perguntar",
         [](Opcoes& o, std::int64_t hora) { o.retomarDesde = hora - 10'000'000'000; }, false, false,
         std::nullopt, true},
        {"retomada: escrito antes do ponto segue a política",
         [](Opcoes& o, std::int64_t hora) {
             // The shift of 10,000,000,000 units is 1000 seconds. The files are written moments
             // after the reference time, so a point 1000 s later lies after them and one 1000 s
             // earlier lies before them, however slow the machine is within that margin.
             o.retomarDesde = hora + 10'000'000'000;
             o.seJaExistir = SeJaExistir::pular;
         },
         false, false, std::nullopt, MotivoPulo::jaExistia},
        {"repetição após unidade perdida substitui sob qualquer política",
         [](Opcoes& o, std::int64_t) { o.seJaExistir = SeJaExistir::pular; }, false, false,
         std::string("d/a.txt"), true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        const std::string o = criar("o/a.txt", "conteudo novo");
        if (c.pasta_no_destino) {
            fs::create_directories(caminho("d/a.txt"));
        } else {
            // "conteudo xxxx" has the same 13 bytes in length as the source but other content. The
            // rows that expect `identico` therefore show that size and write time decide, not a
            // comparison of the bytes.
            criar("d/a.txt", c.destino_igual ? "conteudo xxxx" : "antigo");
            // The destination gets the source's write time in every row, so where the two should
            // differ it is the size, 6 against 13, that tells them apart.
            escrito_como(caminho("d/a.txt"), o);
        }
        // Back to the defaults first, as each row sets only the options it needs and would
        // otherwise inherit those of the row before.
        opcoes_ = {};
        c.ajustar(opcoes_, agora);
        contexto_.reset();

        std::optional<Caminho> anterior;
        if (c.anterior) anterior = caminho(*c.anterior);
        const ResultadoArquivo r = copiar(item(o, caminho("d/a.txt")), anterior);

        if (const auto* motivo = std::get_if<MotivoPulo>(&c.esperado)) {
            const auto* pulado = std::get_if<ra::Pulado>(&r);
            ASSERT_NE(pulado, nullptr) << erro_de(r);
            EXPECT_EQ(pulado->motivo, *motivo);
        } else if (const auto* mensagem = std::get_if<std::string>(&c.esperado)) {
            EXPECT_EQ(erro_de(r), *mensagem);
        } else {
            const auto* copiado = std::get_if<ra::Copiado>(&r);
            ASSERT_NE(copiado, nullptr) << erro_de(r);
            EXPECT_TRUE(copiado->substituido);
            EXPECT_TRUE(tem_conteudo(caminho("d/a.txt"), "conteudo novo"));
        }
        sem_temporarios();
    }
}

// Replacing together with moving is the worst case here: a copy onto itself followed by the
// deletion of the source would lose the only data. The refusal has to hold for the same path, for
// a hard link, and for a symbolic link to the source.
TEST_F(CopiaArquivo, OrigemEDestinoQueSaoUmSoArquivoSaoRecusados) {
    opcoes_.seJaExistir = SeJaExistir::substituir;
    opcoes_.modo = Modo::mover;
    const std::string o = criar("o/a.txt", "unico");
    fs::create_hard_link(o, caminho("d/elo"));
    const bool com_link = links_simbolicos();
    if (com_link) fs::create_symlink(o, caminho("d/simbolico"));
    std::vector<std::string> destinos = {o, caminho("d/elo")};
    if (com_link) destinos.push_back(caminho("d/simbolico"));
    for (const std::string& destino : destinos) {
        SCOPED_TRACE(destino);
        EXPECT_EQ(erro_de(copiar(item(o, destino))), MENSAGEM_MESMO_ARQUIVO);
        EXPECT_TRUE(tem_conteudo(o, "unico"));
        // The link itself must still be a link: a copy renamed over it would have turned it into a
        // regular file.
        if (com_link) {
            EXPECT_TRUE(fs::is_symlink(caminho("d/simbolico")));
        }
    }
    // One of the destinations is the source's own path, so a leftover would sit in o/, where
    // sem_temporarios does not look.
    EXPECT_TRUE(temporarios_em(caminho("o")).empty());
    // Skipped only here, at the end, so that the same-path and hard-link cases have already been
    // checked on systems without symbolic links.
    if (!com_link)
        GTEST_SKIP() << "o caso do link simbólico: este sistema não cria links simbólicos";
}

// Opening a FIFO for reading blocks until some process opens it for writing, so a worker that
// opened one plainly would never come back. The refusal has to rest on the type of the entry.
TEST_F(CopiaArquivo, FifoDispositivoOuSocketNaoSeguramOTrabalhador) {
#ifdef _WIN32
    GTEST_SKIP() << "FIFOs, sockets e /dev/null são do Linux";
#else
    const std::string fifo = caminho("o/fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string socket = caminho("o/socket");
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un endereco{};
    endereco.sun_family = AF_UNIX;
    // Copies at most one byte less than the array holds. The structure was zeroed above, so the
    // path stays terminated.
    socket.copy(endereco.sun_path, sizeof endereco.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);

    // Swapped in after the type check, a FIFO still opens at once and shows
    // what it is.
    auto aberta = Arquivo::abrir(fifo, {.nao_bloquear = true});
    ASSERT_TRUE(aberta);
    EXPECT_EQ(aberta->informacao()->tipo, TipoEntrada::outro);

    for (const std::string& origem : {fifo, socket, std::string("/dev/null")}) {
        SCOPED_TRACE(origem);
        // Filled in by hand with a size of 10, as if the listing had seen an ordinary file, so
        // nothing in the item itself gives the type away.
        ItemCopia i;
        i.origem = origem;
        i.destino = caminho("d/x");
        i.tamanho = 10;
        EXPECT_EQ(erro_de(copiar(i)), MENSAGEM_NAO_E_ARQUIVO);
        EXPECT_FALSE(existe(caminho("d/x")));
    }
    ::close(fd);
#endif
}

// The boundary is inclusive: a new file of exactly 1 MiB is written without a temporary name and
// one byte more needs one. Replacing needs one at any size, so the old content stays under its
// name until the new one is complete.
TEST_F(CopiaArquivo, AcimaDeUmMiBETodaSubstituicaoPassamPorTemporario) {
    const struct {
        std::uint64_t tamanho;
        bool substituindo;
        bool temporario;
    } casos[] = {
        {MIB, false, false},
        {MIB + 1, false, true},
        {10, true, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::to_string(c.tamanho) + (c.substituindo ? " substituindo" : ""));
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        opcoes_.seJaExistir = SeJaExistir::substituir;
        contexto_.reset();
        // Creating any temporary file fails: what gets through wrote no temporary.
        injecao::limpar();
        injecao::falhar({"abrir", injecao::Erro::acesso_negado, 1, true, ".tmp"});

        const ItemCopia i = preparar(bytes(c.tamanho), c.substituindo ? "antigo" : "");
        const ResultadoArquivo r = copiar(i);

        // Where no file can be made without a name, every copy has one.
        if (c.temporario || !ARQUIVOS_SEM_NOME) {
            // The injected refusal doubles as the detector: seeing it means the copy tried to
            // create a temporary file.
            EXPECT_EQ(erro_de(r), "acesso negado");
            // Registered before its creation, so the run's end would remove it.
            ASSERT_EQ(contexto().temporarios.size(), 1u);
            const Caminho t = *contexto().temporarios.begin();
            EXPECT_EQ(fs::path(t).parent_path(), caminho("d"));
            // The name is made of this process's id and the first number drawn from the run's
            // counter, which contexto() noted when it built the context.
            EXPECT_EQ(fs::path(t).filename(), nome_temporario(id_processo(), primeiro_numero_));
            EXPECT_EQ(conteudo(caminho("d/a.bin")), c.substituindo ? "antigo" : "");
        } else {
            ASSERT_TRUE(std::holds_alternative<ra::Copiado>(r)) << erro_de(r);
            EXPECT_TRUE(contexto().temporarios.empty());
            EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), bytes(c.tamanho)));
        }
    }
}

// The copy is held in mid-write and the folder is inspected meanwhile. With an unnamed file
// nothing shows in the folder at all; with a temporary name exactly one entry does.
TEST_F(CopiaArquivo, NadaApareceNoNomeFinalAntesDeCompletoEVerificado) {
    // A new small file, where the file system makes files without a name and
    // where it cannot (a temporary name stands in).
    for (const bool sem_nome : {false, true}) {
        SCOPED_TRACE(sem_nome ? "sem nome" : "nome temporário");
        if (sem_nome && !ARQUIVOS_SEM_NOME)
            GTEST_SKIP() << "o caso do arquivo sem nome: o Windows não cria arquivos sem nome";
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        opcoes_.limiteVelocidade = 1;
        opcoes_.algoritmo = Algoritmo::xxh3;
        // A cancelled control stays cancelled, so each case needs its own, made before the context
        // that will hold it.
        controle_ = std::make_shared<Controle>();
        // The progress object is shared by all cases. Without the reset, the wait for the first
        // bytes would end at once on the count left by the case before.
        progresso_->bytes_copiados = 0;
        contexto_.reset();
        injecao::limpar();
        // Making the unnamed open report "not supported" drives the copy to its fallback with a
        // temporary name, even on a system that has unnamed files.
        if (!sem_nome) injecao::falhar({"abrir_sem_nome", injecao::Erro::nao_suportado, 1, true});
        const std::string dados = bytes(100 * 1024);
        const ItemCopia i = preparar(dados);
        // Built on this thread before the copy starts, since contexto() creates it on first use
        // without any lock.
        ContextoCopia& c = contexto();

        // At 1 byte per second the writer sleeps after its first piece: what
        // a crash now would leave.
        ResultadoArquivo r;
        std::thread copia([&] { r = copiar_arquivo(i, c, buffer_, std::nullopt); });
        esperar_que([&] { return progresso_->bytes_copiados.load() > 0; });
        EXPECT_FALSE(existe(i.destino));
        EXPECT_EQ(temporarios_em(caminho("d")).size(), sem_nome ? 0u : 1u);
        // A small file is finished once begun, so the cancel only ends the wait.
        controle_->cancelar();
        // The result is written by the other thread, so it may be read only after the join.
        copia.join();

        ASSERT_TRUE(std::holds_alternative<ra::Copiado>(r)) << erro_de(r);
        EXPECT_TRUE(tem_conteudo(i.destino, dados));
        sem_temporarios();
    }
}

// Both ways of writing end in a step that gives the file its final name, and the same injected
// failure hits either one. As the run is a move, the source must also survive: its deletion may
// follow only a copy that got its name.
TEST_F(CopiaArquivo, FalhaAoDarONomeFinalNaoDeixaNadaNele) {
    for (const bool sem_nome : {false, true}) {
        SCOPED_TRACE(sem_nome ? "sem nome" : "nome temporário");
        if (sem_nome && !ARQUIVOS_SEM_NOME)
            GTEST_SKIP() << "o caso do arquivo sem nome: o Windows não cria arquivos sem nome";
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        opcoes_.modo = Modo::mover;
        contexto_.reset();
        injecao::limpar();
        if (!sem_nome) injecao::falhar({"abrir_sem_nome", injecao::Erro::nao_suportado, 1, true});
        injecao::falhar({"renomear", injecao::Erro::entrada_saida, 1, true, "d/a.bin"});
        const ItemCopia i = preparar(bytes(5000));

        EXPECT_EQ(erro_de(copiar(i)), falha_eio());
        EXPECT_FALSE(existe(i.destino));
        EXPECT_TRUE(tem_conteudo(i.origem, bytes(5000)));
        sem_temporarios();
    }
}

// The reservation is made to fail on purpose, so whether the copy fails tells whether it reserved
// at all. 65535 bytes still succeed because they never ask; 65536 ask and are refused. The 3 MiB
// row covers the path of large files.
TEST_F(CopiaArquivo, EspacoReservadoAPartirDe64KiBEDestinoCheio) {
    const struct {
        std::uint64_t tamanho;
        bool reserva;
    } casos[] = {{65535, false}, {65536, true}, {3 * MIB, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tamanho);
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        contexto_.reset();
        injecao::limpar();
        injecao::falhar({"reservar", injecao::Erro::sem_espaco, 1, true});

        const ResultadoArquivo r = copiar(preparar(bytes(c.tamanho)));

        if (c.reserva) {
            EXPECT_EQ(erro_de(r), "sem espaço no destino");
            EXPECT_FALSE(existe(caminho("d/a.bin")));
        } else {
            EXPECT_TRUE(std::holds_alternative<ra::Copiado>(r)) << erro_de(r);
        }
        sem_temporarios();
    }
}

TEST_F(CopiaArquivo, DestinoCheioNoMeioDaEscritaDeixaOAntigoIntacto) {
    opcoes_.seJaExistir = SeJaExistir::substituir;
    opcoes_.modo = Modo::mover;
    // The copy uses blocks of 256 KiB, twelve for 3 MiB, so a failure at the third write comes
    // with data already in the temporary file and more still to go.
    injecao::falhar({"escrever", injecao::Erro::sem_espaco, 3, false, ".tmp"});
    const ItemCopia i = preparar(bytes(3 * MIB), "antigo");

    EXPECT_EQ(erro_de(copiar(i, std::nullopt, 256 * 1024)), "sem espaço no destino");
    EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), "antigo"));
    EXPECT_TRUE(tem_conteudo(i.origem, bytes(3 * MIB)));
    sem_temporarios();
}

// 10240 bytes leave as 4096, 4096 and 2048. A piece is counted only once it is written, so a
// failure at the third write leaves 8192 counted, not the whole file.
TEST_F(CopiaArquivo, PequenoComLimiteSaiEContaEmPassos) {
    // 100 000 B/s: pieces of one page, three for ten KiB.
    const std::string dados = bytes(10 * 1024);
    const struct {
        const char* nome;
        std::uint64_t falha_na_escrita;  // 0: none
        std::uint64_t contados;
    } casos[] = {
        {"inteiro", 0, dados.size()},
        {"destino cheio na terceira escrita", 3, 2 * 4096},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        opcoes_.limiteVelocidade = 100000;
        contexto_.reset();
        progresso_->bytes_copiados = 0;
        // Credit for a day: nothing is held back.
        contexto().limitador->inicio -= 24h;
        injecao::limpar();
        if (c.falha_na_escrita)
            injecao::falhar({"escrever", injecao::Erro::sem_espaco, c.falha_na_escrita});
        const ItemCopia i = preparar(dados);

        const ResultadoArquivo r = copiar(i);
        // The progress and the limiter's total must agree, both when the copy ends and when it
        // fails: a piece that was not written may be charged to neither.
        EXPECT_EQ(progresso_->bytes_copiados.load(), c.contados);
        EXPECT_EQ(contexto_->limitador->total.load(), c.contados);
        if (c.falha_na_escrita) {
            EXPECT_EQ(erro_de(r), "sem espaço no destino");
        } else {
            EXPECT_TRUE(std::holds_alternative<ra::Copiado>(r)) << erro_de(r);
            EXPECT_TRUE(tem_conteudo(i.destino, dados));
        }
    }
    injecao::limpar();
}

TEST_F(CopiaArquivo, VerificaComOsTresAlgoritmos) {
    // An empty file, a tiny one, the largest that still counts as small, and a large one whose
    // last block is partial.
    const std::uint64_t tamanhos[] = {0, 100, MIB, 2 * MIB + 7};
    for (const Algoritmo algoritmo :
         {Algoritmo::xxh3, Algoritmo::blake3, Algoritmo::sha256, Algoritmo::SEM_VERIFICACAO}) {
        for (const std::uint64_t tamanho : tamanhos) {
            SCOPED_TRACE(std::to_string(static_cast<int>(algoritmo)) + " " +
                         std::to_string(tamanho));
            // Removing the last copy makes every round a new file, so the policy for existing
            // destinations plays no part.
            fs::remove(caminho("d/a.bin"));
            opcoes_.algoritmo = algoritmo;
            // Only 2 MiB + 7 is odd, so reading back from the drive is tried on the large file
            // alone; the other three sizes verify without it.
            opcoes_.relerDoDisco = tamanho % 2 == 1;
            contexto_.reset();

            const ResultadoArquivo r = copiar(preparar(bytes(tamanho)));

            const auto* copiado = std::get_if<ra::Copiado>(&r);
            ASSERT_NE(copiado, nullptr) << erro_de(r);
            // The flag has to tell whether a comparison took place: a copy without an algorithm
            // succeeds but does not claim to be verified.
            EXPECT_EQ(copiado->verificado, algoritmo != Algoritmo::SEM_VERIFICACAO);
            EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), bytes(tamanho)));
        }
    }
}

// With repetition on, an attempt that does not match is made again up to three times, four in all.
// One altered re-read leaves the second attempt good; four leave none. Whatever happens, neither
// the destination nor the source may be touched until a copy has matched.
TEST_F(CopiaArquivo, DivergenciaNuncaTomaOLugarDoDestino) {
    const struct {
        const char* nome;
        bool repetir;
        int releituras_alteradas;
        bool havia_destino;
        bool copia;
        std::uint64_t tentativas;
    } casos[] = {
        {"sem repetição", false, 1, true, false, 1},
        {"sem repetição, arquivo novo", false, 1, false, false, 1},
        {"repetição acerta na segunda", true, 1, true, true, 2},
        {"repetição esgota as quatro tentativas", true, 4, true, false, 4},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        opcoes_.algoritmo = Algoritmo::xxh3;
        opcoes_.repetirDivergencia = c.repetir;
        opcoes_.seJaExistir = SeJaExistir::substituir;
        opcoes_.modo = Modo::mover;
        contexto_.reset();
        injecao::limpar();
        // Each attempt re-reads its writing name once: a temporary one when
        // replacing, the final one for a new file's first attempt (where it
        // can be made without a name).
        const bool temporario = c.havia_destino || !ARQUIVOS_SEM_NOME;
        // One rule for each re-read, the first to the n-th, so that many attempts in a row see a
        // changed byte and the following one reads true.
        for (int n = 1; n <= c.releituras_alteradas; ++n) {
            injecao::inverter_byte(temporario ? ".tmp" : "d/a.bin", static_cast<std::uint64_t>(n),
                                   5);
        }
        const ItemCopia i = preparar(bytes(1000), c.havia_destino ? "antigo" : "");

        const ResultadoArquivo r = copiar(i);

        // Each attempt draws one number from the run's counter, so the numbers drawn since the
        // context was built count the attempts.
        EXPECT_EQ(numeros_tirados(), c.tentativas);
        if (c.copia) {
            const auto* copiado = std::get_if<ra::Copiado>(&r);
            ASSERT_NE(copiado, nullptr) << erro_de(r);
            EXPECT_TRUE(copiado->verificado);
            EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), bytes(1000)));
            EXPECT_FALSE(existe(i.origem));
        } else {
            EXPECT_EQ(erro_de(r), MENSAGEM_DIVERGENCIA);
            if (c.havia_destino) {
                EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), "antigo"));
            } else {
                EXPECT_FALSE(existe(caminho("d/a.bin")));
            }
            EXPECT_TRUE(tem_conteudo(i.origem, bytes(1000)));
        }
        sem_temporarios();
    }
}

// An unreadable copy is not the same as one that differs: although repetition is on, a read error
// ends the copy at the first attempt, and its message carries the "verificação: " prefix to tell
// it from an error in the copy itself.
TEST_F(CopiaArquivo, ReleituraQueFalhaDescartaACopia) {
    opcoes_.algoritmo = Algoritmo::sha256;
    opcoes_.repetirDivergencia = true;
    opcoes_.seJaExistir = SeJaExistir::substituir;
    // The source ends in "a.bin", so a read failure tied to ".tmp" hits only the re-read of the
    // written copy.
    injecao::falhar({"ler", injecao::Erro::entrada_saida, 1, false, ".tmp"});
    const ItemCopia i = preparar(bytes(5000), "antigo");

    EXPECT_EQ(erro_de(copiar(i)), "verificação: " + falha_eio());
    EXPECT_EQ(numeros_tirados(), 1u);  // not repeated
    EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), "antigo"));
    sem_temporarios();
}

// The listed size is what the copy was promised. Both fewer and more bytes than listed must be
// refused, or a move would delete a source of which only a part was kept.
TEST_F(CopiaArquivo, OrigemQueMudouDeTamanhoNuncaEhCopiada) {
    constexpr std::uint64_t BLOCO = 64 * 1024;
    const struct {
        const char* nome;
        std::uint64_t real;
        std::uint64_t listado;
    } casos[] = {
        {"pequeno encolheu", 1000, 1200},
        {"pequeno cresceu", 1200, 1000},
        {"grande encolheu", 2 * MIB, 2 * MIB + 5},
        {"grande cresceu", 2 * MIB + 5, 2 * MIB},
        {"grande cresceu, listado em blocos exatos", 20 * BLOCO + 100, 20 * BLOCO},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        opcoes_.seJaExistir = SeJaExistir::substituir;
        opcoes_.modo = Modo::mover;
        contexto_.reset();
        ItemCopia i = preparar(bytes(c.real), "antigo");
        // The file is left alone and the item is changed instead, which looks to the copy like a
        // source that changed between the listing and the opening. In the last row 20 blocks of 64
        // KiB are listed, 1,310,720 bytes: every listed block comes full, so the 100 extra bytes
        // show only if the copy looks past the last one.
        i.tamanho = c.listado;

        EXPECT_EQ(erro_de(copiar(i, std::nullopt, BLOCO)), MENSAGEM_TAMANHO_MUDOU);
        EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), "antigo"));
        EXPECT_TRUE(tem_conteudo(i.origem, bytes(c.real)));
        sem_temporarios();
    }
}

// Rewrites the file in place at its size until its change time leaves
// `antes`: a rewrite within one tick of the file system's clock keeps it.
void reescrever(const std::string& caminho, const std::string& dados, FileTime antes) {
    for (;;) {
        {
            // Opening for reading and writing together does not truncate, so the file keeps its
            // identity and, with data of the same length, its size. The inner block closes the
            // stream, so the bytes have reached the file before its change time is read.
            std::fstream f(caminho, std::ios::in | std::ios::out | std::ios::binary);
            ASSERT_TRUE(f) << caminho;
            f.write(dados.data(), static_cast<std::streamsize>(dados.size()));
        }
        const auto info = ler_informacao(caminho, Links::seguir);
        ASSERT_TRUE(info);
        if (info->alteracao != antes) return;
        std::this_thread::sleep_for(1ms);
    }
}

// A source replaced by a rename, or rewritten in place at its size, while it
// is copied: what was read is a version nobody has any more, or a torn one.
// Before its final name the copy is dropped; after it, a move keeps the
// source.
TEST_F(CopiaArquivo, OrigemQueMudouDuranteACopiaNaoEhNomeadaNemApagada) {
    enum class Mudanca { substituida, reescrita };
    const struct {
        const char* nome;
        std::size_t tamanho;
        // `substituida` puts another file under the source's name while the copy still reads the
        // old one; `reescrita` changes the bytes inside the file that the copy has open.
        Mudanca mudanca;
        Modo modo;
        // The layer's call before which the source changes.
        const char* operacao;
        const char* sufixo;
        // For the large files the change comes before the second read, so the first block belongs
        // to the old version and later ones to whatever is there by then.
        std::uint64_t enesima;
        bool depois_do_nome;
    } casos[] = {
        {"pequeno substituído, cópia", 1000, Mudanca::substituida, Modo::copiar, "escrever",
         "d/a.bin", 1, false},
        {"pequeno reescrito, movido", 1000, Mudanca::reescrita, Modo::mover, "escrever", "d/a.bin",
         1, false},
        {"grande substituído, movido", 3 * MIB, Mudanca::substituida, Modo::mover, "ler", "o/a.bin",
         2, false},
        {"grande reescrito, cópia", 3 * MIB, Mudanca::reescrita, Modo::copiar, "ler", "o/a.bin", 2,
         false},
        {"grande reescrito, sincronização", 3 * MIB, Mudanca::reescrita, Modo::sincronizar, "ler",
         "o/a.bin", 2, false},
        {"reescrito depois do nome, movido", 1000, Mudanca::reescrita, Modo::mover, "sincronizar",
         "/d", 1, true},
    };
#ifdef _WIN32
    // The macro returns from the test, so the cases below do not run there.
    GTEST_SKIP() << "o Windows não deixa escrever nem substituir a origem aberta pela cópia";
#endif
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        injecao::limpar();
        opcoes_.modo = c.modo;
        opcoes_.algoritmo = Algoritmo::xxh3;
        contexto_.reset();
        const ItemCopia i = preparar(bytes(c.tamanho));
        // Another seed gives different bytes at the same length, so the size alone cannot reveal
        // the change.
        const std::string nova = bytes(c.tamanho, 7);
        // Taken before the copy starts; reescrever repeats its write until the change time differs
        // from this one.
        const FileTime antes = ler_informacao(i.origem, Links::seguir)->alteracao;
        injecao::antes_de(c.operacao, c.sufixo, c.enesima, [&] {
            if (c.mudanca == Mudanca::reescrita) return reescrever(i.origem, nova, antes);
            // The stream is a temporary object, closed at the end of this statement, so the new
            // file is complete before the rename puts it in the source's place.
            std::ofstream(caminho("o/novo.bin"), std::ios::binary) << nova;
            fs::rename(caminho("o/novo.bin"), i.origem);
        });

        // In blocks of 64 KiB, so a large file is read many times.
        const ResultadoArquivo r = copiar(i, std::nullopt, 64 * 1024);

        EXPECT_TRUE(tem_conteudo(i.origem, nova));
        sem_temporarios();
        if (c.depois_do_nome) {
            // Here the change comes at the flush of the destination's folder, when the copy
            // already has its name. The copy therefore stays, with the bytes that were read, and
            // what the error reports is that the source was not deleted.
            EXPECT_EQ(erro_de(r), std::string(PREFIXO_ORIGEM_NAO_APAGADA) + MENSAGEM_ORIGEM_MUDOU);
            EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), bytes(c.tamanho)));
        } else {
            EXPECT_EQ(erro_de(r), MENSAGEM_ORIGEM_MUDOU);
            EXPECT_FALSE(existe(caminho("d/a.bin")));
        }
    }
}

// A file larger than limite_sem_cache must leave none of its pages in the cache, while one of
// exactly 100 KiB still goes through it as usual. The sizes ending in +5 and +3 also check that
// the copy ends on the exact byte.
TEST_F(CopiaArquivo, SemCacheTamanhoExatoECopiaForaDoCache) {
    opcoes_.limite_sem_cache = 100 * 1024;
    const std::string sonda = criar("sonda.bin", bytes(8192));
    // Tried first on a probe file: where the system does not show the cache, or cannot drop a file
    // from it, the copies are still made and compared but the cache is not judged.
    const bool cache_observavel = teste::cache_visivel(sonda) && teste::tirar_do_cache(sonda);
    const std::uint64_t tamanhos[] = {100 * 1024, 200 * 1024 + 5, 2 * MIB + 3, 3 * MIB};
    for (const std::uint64_t tamanho : tamanhos) {
        for (const bool origem_em_cache : {true, false}) {
            SCOPED_TRACE(std::to_string(tamanho) + (origem_em_cache ? " em cache" : " fora"));
            fs::remove(caminho("d/a.bin"));
            opcoes_.algoritmo = Algoritmo::xxh3;
            contexto_.reset();
            const ItemCopia i = preparar(bytes(tamanho));
            if (!origem_em_cache && cache_observavel) teste::tirar_do_cache(i.origem);
            const ResultadoArquivo r = copiar(i);
            ASSERT_TRUE(std::holds_alternative<ra::Copiado>(r)) << erro_de(r);
            // Verified too, and the re-read leaves nothing in the cache either;
            // a source that was in it stays.
            const bool sem_cache = tamanho > opcoes_.limite_sem_cache;
            // These counts must come before the content check below, which reads the whole copy
            // and so brings it into the cache.
            if (cache_observavel) {
                EXPECT_EQ(teste::bytes_em_cache(caminho("d/a.bin")), sem_cache ? 0 : tamanho);
                EXPECT_EQ(teste::bytes_em_cache(i.origem),
                          sem_cache && !origem_em_cache ? 0 : tamanho);
            }
            EXPECT_TRUE(tem_conteudo(caminho("d/a.bin"), bytes(tamanho)));
        }
    }
    if (!cache_observavel)
        GTEST_SKIP() << "o que fica no cache: o sistema não diz quanto de um arquivo o cache "
                        "guarda";
}

TEST_F(CopiaArquivo, DatasESomenteLeituraDaOrigem) {
    opcoes_.manterDatas = true;
    // The verification's re-read comes after the times are set, and an access
    // time older than a day, or than the last write, is one a read renews.
    opcoes_.algoritmo = Algoritmo::xxh3;
    const ItemCopia base = preparar("dados");
    {
        auto origem = Arquivo::abrir(base.origem, {.escrever = true});
        ASSERT_TRUE(origem);
        ASSERT_TRUE(origem->definir_datas_e_atributos(0, para_filetime({1000000000, 0}),
                                                      para_filetime({1100000000, 0}), 0));
    }
    // Made read-only only after the dates are set, because setting them needs the file open for
    // writing.
    fs::permissions(base.origem, fs::perms::owner_read | fs::perms::group_read);
    // As the system keeps them: Windows has only "read-only" (r--r--r--).
    const fs::perms somente_leitura = fs::status(base.origem).permissions() & fs::perms::all;
    // Read again, since the item from preparar still has the dates and attributes from before
    // these changes.
    const ItemCopia i = item(base.origem, base.destino);

    ASSERT_TRUE(std::holds_alternative<ra::Copiado>(copiar(i)));
    // Reads the metadata only, and before anything else opens the copy, so the access time
    // compared below is the one the engine left.
    const ItemCopia copia = item(i.destino, "");
    EXPECT_EQ(copia.escrita, i.escrita);
    EXPECT_EQ(fs::status(i.destino).permissions() & fs::perms::all, somente_leitura);
    if (sob_wine())
        GTEST_SKIP() << "a data de acesso: o Wine lê pelo Linux, que muda a data de acesso que o "
                        "handle pede para manter";
    EXPECT_EQ(copia.acesso, i.acesso);
}

TEST_F(CopiaArquivo, MoverApagaAOrigemSoDepoisDaCopia) {
    opcoes_.modo = Modo::mover;
    opcoes_.algoritmo = Algoritmo::xxh3;
    const ItemCopia i = preparar(bytes(2 * MIB));
    // A read-only source must not stop the move: Windows refuses to delete such a file until the
    // attribute is cleared.
    fs::permissions(i.origem, fs::perms::owner_read);

    const ResultadoArquivo r = copiar(i);
    const auto* copiado = std::get_if<ra::Copiado>(&r);
    ASSERT_NE(copiado, nullptr) << erro_de(r);
    EXPECT_TRUE(copiado->verificado);
    EXPECT_FALSE(existe(i.origem));
    EXPECT_TRUE(tem_conteudo(i.destino, bytes(2 * MIB)));
}

// The new name reaches the drive only when its folder is flushed. If the source were deleted
// before that, a power cut could leave neither file, so a failed flush has to keep the source even
// though the copy is complete.
TEST_F(CopiaArquivo, MoverGravaAPastaDoDestinoAntesDeApagarAOrigem) {
    const struct {
        const char* nome;
        std::uint64_t tamanho;
        bool substituindo;
    } casos[] = {
        {"pequeno novo", 5000, false},
        {"grande novo", 2 * MIB, false},
        {"substituindo", 5000, true},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        opcoes_.modo = Modo::mover;
        opcoes_.seJaExistir = SeJaExistir::substituir;
        contexto_.reset();
        injecao::limpar();
        // Only the folder's flush: the file's own ends in "/d/a.bin".
        injecao::falhar({"sincronizar", injecao::Erro::entrada_saida, 1, true, "/d"});
        const ItemCopia i = preparar(bytes(c.tamanho), c.substituindo ? "antigo" : "");

        EXPECT_EQ(erro_de(copiar(i)), PREFIXO_ORIGEM_NAO_APAGADA + falha_eio());
        EXPECT_TRUE(tem_conteudo(i.destino, bytes(c.tamanho)));
        EXPECT_TRUE(tem_conteudo(i.origem, bytes(c.tamanho)));
        sem_temporarios();
    }
}

TEST_F(CopiaArquivo, OrigemQueNaoPodeSerApagada) {
    opcoes_.modo = Modo::mover;
    injecao::falhar({"apagar", injecao::Erro::acesso_negado, 1, true, "o/a.bin"});
    const ItemCopia i = preparar("dados");

    // Spelled out in full instead of through the prefix constant, so a change in the wording the
    // user sees is caught here.
    EXPECT_EQ(erro_de(copiar(i)), "copiado, mas a origem não pôde ser apagada: acesso negado");
    EXPECT_TRUE(tem_conteudo(i.destino, "dados"));
    EXPECT_TRUE(tem_conteudo(i.origem, "dados"));
}

// A large file is dropped on a cancel, unlike a small one, which is finished once begun. The
// cancel has to wake the copy from both waits: the pause before the first block, and the sleep of
// the speed limit with a pause on top of it.
TEST_F(CopiaArquivo, PausaECancelamentoNoMeioDoArquivo) {
    constexpr std::uint64_t BLOCO = 64 * 1024;
    for (const bool bloco_ja_escrito : {false, true}) {
        SCOPED_TRACE(bloco_ja_escrito ? "dormindo no limite de velocidade" : "pausado");
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        controle_ = std::make_shared<Controle>();
        progresso_->bytes_copiados = 0;
        // At 1 byte per second the writer sleeps after its first piece.
        if (bloco_ja_escrito) opcoes_.limiteVelocidade = 1;
        contexto_.reset();
        const ItemCopia i = preparar(bytes(2 * MIB));
        ContextoCopia& c = contexto(BLOCO);

        // Paused before the thread starts, so no block can slip through; the temporary file is
        // created all the same, and its appearance shows that the copy has got under way.
        if (!bloco_ja_escrito) controle_->pausar();
        ResultadoArquivo r;
        std::thread copia([&] { r = copiar_arquivo(i, c, buffer_, std::nullopt); });
        if (bloco_ja_escrito) {
            // Waits for exactly one limited step at 1 byte per second, which places the writer in
            // the sleep that follows its first piece.
            esperar_que([&] { return progresso_->bytes_copiados.load() == passo_limitado(1.0); });
            controle_->pausar();
        } else {
            esperar_que([&] { return !temporarios_em(caminho("d")).empty(); });
        }
        controle_->cancelar();
        copia.join();

        EXPECT_TRUE(std::holds_alternative<ra::Cancelado>(r)) << erro_de(r);
        sem_temporarios();
        EXPECT_FALSE(existe(i.destino));
        // Both sides of the copy must hand their buffers back on the way out. One kept after a
        // cancel would be missing for every later file of the run.
        EXPECT_EQ(c.pool.em_uso, 0u);
        EXPECT_EQ(c.pool.livres.size(), BUFFERS_POR_ARQUIVO);
    }
}

// Whether another open file holds the lock on `caminho`. Taking the lock to
// find out could make the copy itself fail to take it.
#ifdef _WIN32
// Windows' locks bind every other handle: a read of the locked range fails,
// and looking takes nothing.
bool travado_por_outro(const std::string& caminho) {
    auto arquivo = Arquivo::abrir(caminho, {});
    if (!arquivo) return false;
    std::uint8_t byte = 0;
    // A freshly opened file reads from its start, so a single byte is enough to run into the lock.
    // Only the error that means "locked" counts; any other failure gives false.
    const auto lido = arquivo->ler(&byte, 1);
    return !lido && lido.erro().travado();
}
#else
// Linux's flock binds nobody who does not ask: /proc/locks tells.
bool travado_por_outro(const std::string& caminho) {
    struct stat st {};
    // A file that is not there counts as not locked, so a caller that polls simply tries again.
    if (::stat(caminho.c_str(), &st) != 0) return false;
    char chave[64];
    // /proc/locks names a file by device and inode, with the device numbers in hexadecimal: inode
    // 42 on device 8:1 gives " 08:01:42 ". The spaces at both ends keep inode 420 from matching.
    std::snprintf(chave, sizeof chave, " %02x:%02x:%llu ", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream travas("/proc/locks");
    for (std::string linha; std::getline(travas, linha);)
        if (linha.find("FLOCK") != std::string::npos && linha.find(chave) != std::string::npos)
            return true;
    return false;
}
#endif

TEST_F(CopiaArquivo, PausaERetomadaContinuamSemLacuna) {
    // The 11 extra bytes make the last block a short one, so the copy after the pause has to get
    // both the full blocks and the tail right.
    const ItemCopia i = preparar(bytes(3 * MIB + 11));
    ContextoCopia& c = contexto(64 * 1024);
    controle_->pausar();
    ResultadoArquivo r;
    std::thread copia([&] { r = copiar_arquivo(i, c, buffer_, std::nullopt); });
    // The temporary file is locked while written: another process's clean-up
    // of orphans cannot take it. The lock follows the file's creation, so wait
    // for both; a lock never taken leaves this test hanging until its timeout.
    // Wine lets another handle of the same process read a locked range (and
    // keeps each one it closed open until the lock goes).
    const bool trava_visivel = !sob_wine();
    esperar_que([&] {
        const auto nomes = temporarios_em(caminho("d"));
        // An empty list means that the copy has not created its file yet, so the poll goes on.
        if (nomes.empty()) return false;
        return !trava_visivel || travado_por_outro(caminho("d/" + nomes[0]));
    });

    controle_->retomar();
    copia.join();
    ASSERT_TRUE(std::holds_alternative<ra::Copiado>(r)) << erro_de(r);
    EXPECT_TRUE(tem_conteudo(i.destino, bytes(3 * MIB + 11)));
    // Left to the end, so that pausing and resuming are still checked where the lock cannot be
    // seen.
    if (!trava_visivel)
        GTEST_SKIP() << "a trava do temporário: o Wine não a faz valer contra outro handle do "
                        "mesmo processo";
}

TEST_F(CopiaArquivo, OrigemEncurtadaDuranteACopia) {
    opcoes_.seJaExistir = SeJaExistir::substituir;
    opcoes_.modo = Modo::mover;
    const ItemCopia i = preparar(bytes(2 * MIB), "antigo");
    ContextoCopia& c = contexto(64 * 1024);
    // Paused before its first block, the writer holds the copy while the
    // reader can fill no more than the three buffers.
    controle_->pausar();
    ResultadoArquivo r;
    std::thread copia([&] { r = copiar_arquivo(i, c, buffer_, std::nullopt); });
    esperar_que([&] { return !temporarios_em(caminho("d")).empty(); });
    // Windows lets nobody write to a source the copy has open.
    std::error_code recusado;
    // Three buffers of 64 KiB hold 192 KiB at most, so a cut at 1 MiB falls beyond anything read
    // so far and the reader meets the end too early after the pause. The overload with an error
    // code matters: an exception here would destroy a thread that has not been joined and end the
    // program.
    fs::resize_file(i.origem, MIB, recusado);
    controle_->retomar();
    copia.join();
    // Checked only after the join, because a skip returns from the test and the thread must be
    // finished by then.
    if (recusado) GTEST_SKIP() << "o sistema não deixa mudar a origem que a cópia tem aberta";

    EXPECT_EQ(erro_de(r), MENSAGEM_TAMANHO_MUDOU);
    EXPECT_TRUE(tem_conteudo(i.destino, "antigo"));
    EXPECT_TRUE(existe(i.origem));
    sem_temporarios();
}

// The same injected write error is used in both cases and only the mount table differs. An error
// on a drive that is still mounted belongs to the file; on one that is gone it must come back as a
// disconnection, with the root and the path that were lost.
TEST_F(CopiaArquivo, FalhaNumaUnidadeQueSumiuEhDesconexao) {
    for (const bool sumiu : {false, true}) {
        SCOPED_TRACE(sumiu ? "unidade sumiu" : "unidade presente");
        fs::remove_all(caminho("d"));
        fs::create_directories(caminho("d"));
        montar_pasta_como_unidade();
        contexto_.reset();
        // Built while the table still lists the drive, so the run begins with it present and the
        // loss comes afterwards.
        ContextoCopia& c = contexto();
        if (sumiu) desconectar();
        injecao::limpar();
        // The write under the name the copy is written at.
        injecao::falhar({"escrever", injecao::Erro::entrada_saida, 1, false,
                         ARQUIVOS_SEM_NOME ? "d/a.bin" : ".tmp"});

        // The folder itself never goes away, only its line in the fake table does, so files can
        // still be made in it after the "disconnection".
        const ItemCopia i = preparar("dados");
        const ResultadoArquivo r = copiar_arquivo(i, c, buffer_, std::nullopt);

        if (sumiu) {
            const auto* perdida = std::get_if<ra::Desconectado>(&r);
            ASSERT_NE(perdida, nullptr) << erro_de(r);
            EXPECT_EQ(perdida->raiz, longo(raiz_));
            EXPECT_EQ(perdida->caminho, i.destino);
        } else {
            EXPECT_EQ(erro_de(r), falha_eio());
        }
        EXPECT_FALSE(existe(i.destino));
    }
}

}  // namespace
}  // namespace motor
