/*
 * Runs the single-instance handshake for real, with lock, socket and runtime folder on disk.
 * ocupar_ou_entregar answers with a variant: a TravaInstancia for the first start, Entregue once a
 * later start has handed over its message, or a string when the folder is refused. A held lock is
 * moved into a ServidorInstancia, whose callback then collects the messages later starts deliver.
 * The folder is chosen from environment variables, which belong to the whole process, so a test
 * must set them before its first call.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "app/variaveis_teste.h"
#include "lib/instancia_unica.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

constexpr const char* ID = "com.quorvex.velkoracopy";

TEST(MensagemInstancia, IdaEVoltaBinariaEFormasInvalidas) {
    // The explicit length 3 keeps the NUL inside the third argument; built from the literal alone,
    // the string would end after "a". With the lone 0xff byte and the empty last argument, this
    // pins that arguments travel as raw bytes, neither cut nor dropped.
    const MensagemInstancia m{{"/bin/vk", "--copiar", std::string("a\0b", 3), "\xff", ""}, "/w d"};
    EXPECT_EQ(decodificar_mensagem(codificar_mensagem(m)), m);
    const std::string bom = codificar_mensagem(m);
    // A missing last byte, a surplus byte and different leading bytes must each give nullopt, so
    // the decoder has to consume its input exactly.
    EXPECT_EQ(decodificar_mensagem(bom.substr(0, bom.size() - 1)), std::nullopt);
    EXPECT_EQ(decodificar_mensagem(bom + "x"), std::nullopt);
    EXPECT_EQ(decodificar_mensagem("XXXX" + bom.substr(4)), std::nullopt);
    // A count far beyond what follows is refused before anything is allocated.
    EXPECT_EQ(decodificar_mensagem(std::string("VKI1\xff\xff\xff\x7f", 8)), std::nullopt);
}

// Each test owns its runtime folder, as each instance of the program would.
class Instancia : public testing::Test {
  protected:
    PastaTemporaria tmp;
    // Empty stands both for a variable that was unset and for one set to nothing; TearDown unsets
    // it in either case.
    std::string anterior;

    void SetUp() override {
        const char* v = std::getenv("XDG_RUNTIME_DIR");
        anterior = v != nullptr ? v : "";
        // Closed to group and others before the first start, since a folder they can write to is
        // refused, as the test with 0777 shows.
        chmod(tmp.caminho().c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", tmp.caminho().c_str(), 1);
    }
    void TearDown() override {
        if (anterior.empty())
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", anterior.c_str(), 1);
    }
};

TEST_F(Instancia, SegundoProcessoEntregaArgumentosEPastaESaiDepoisDaResposta) {
    auto primeira = ocupar_ou_entregar(ID, {});
    ASSERT_TRUE(std::holds_alternative<TravaInstancia>(primeira));
    // Declared before servidor, so destroyed after it: the callback refers to these locals and
    // runs while this thread is blocked in waitpid.
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<MensagemInstancia> recebidas;
    ServidorInstancia servidor(std::move(std::get<TravaInstancia>(primeira)),
                               [&](MensagemInstancia m) {
                                   std::lock_guard trava(mutex);
                                   recebidas.push_back(std::move(m));
                                   cv.notify_all();
                               });
    const MensagemInstancia enviada{{"/bin/vk", "--copiar", "x y"}, "/pasta/de/quem"};
    const pid_t filho = fork();
    ASSERT_GE(filho, 0);
    if (filho == 0) {
        auto r = ocupar_ou_entregar(ID, enviada);
        // _exit skips destructors, so the child's copies of servidor and of the fixture's folder
        // are not torn down under the parent. Status 3 marks any outcome other than a delivery.
        _exit(std::holds_alternative<Entregue>(r) ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(filho, &status, 0), filho);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // The second start ended only after the callback had run.
    std::lock_guard trava(mutex);
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0], enviada);
}

TEST_F(Instancia, SoqueteDeUmaInstanciaQueMorreuNaoImpedeAProxima) {
    {
        auto r = ocupar_ou_entregar(ID, {});
        ASSERT_TRUE(std::holds_alternative<TravaInstancia>(r));
    }
    // The lock is gone with its holder; the socket file stays behind.
    struct stat st {};
    // The leftover file must be there, or the next start would prove nothing about getting past a
    // stale socket.
    EXPECT_EQ(stat((tmp / (std::string(ID) + ".sock")).c_str(), &st), 0);
    EXPECT_TRUE(std::holds_alternative<TravaInstancia>(ocupar_ou_entregar(ID, {})));
}

TEST_F(Instancia, PastaQueOutrosPodemEscreverERecusada) {
    chmod(tmp.caminho().c_str(), 0777);
    auto r = ocupar_ou_entregar(ID, {});
    ASSERT_TRUE(std::holds_alternative<std::string>(r));
    EXPECT_NE(std::get<std::string>(r).find("insegura"), std::string::npos);
}

// Without a runtime folder, a per-user folder in the temporary folder that
// another local user made first is refused, and the user's own cache folder
// takes its place; a later start finds the first there.
TEST(InstanciaSemPastaDeExecucao, PastaDeOutroUsuarioDaLugarAUmaPropria) {
    PastaTemporaria tmp;
    velkora::teste::VariaveisSalvas variaveis{"XDG_RUNTIME_DIR", "TMPDIR", "XDG_CACHE_HOME"};
    setenv("TMPDIR", (tmp / "tmp").c_str(), 1);
    setenv("XDG_CACHE_HOME", (tmp / "cache").c_str(), 1);
    const std::string alheia = tmp / ("tmp/velkora-" + std::to_string(getuid()));
    ASSERT_EQ(mkdir((tmp / "tmp").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(alheia.c_str(), 0700), 0);
    // Another user's folder (tests run as root, who can hand it over).
    ASSERT_EQ(chown(alheia.c_str(), getuid() + 1, getgid()), 0);

    auto primeira = ocupar_ou_entregar(ID, {});
    ASSERT_TRUE(std::holds_alternative<TravaInstancia>(primeira))
        << std::get<std::string>(primeira);
    const std::string propria = tmp / "cache/velkora-instancia";
    struct stat st {};
    // lstat does not follow links, so a symlink at this name would fail the S_ISDIR check.
    ASSERT_EQ(lstat(propria.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, getuid());
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(stat((propria + "/" + ID + ".sock").c_str(), &st), 0);
    EXPECT_TRUE(std::filesystem::is_empty(alheia));

    std::mutex mutex;
    std::vector<MensagemInstancia> recebidas;
    ServidorInstancia servidor(std::move(std::get<TravaInstancia>(primeira)),
                               [&](MensagemInstancia m) {
                                   std::lock_guard trava(mutex);
                                   recebidas.push_back(std::move(m));
                               });
    const MensagemInstancia enviada{{"/bin/vk", "--projeto", "p"}, "/w"};
    // This start delivers from the same process, so mutex must stay free until the call returns:
    // the callback needs it, and locking earlier would block the delivery.
    EXPECT_TRUE(std::holds_alternative<Entregue>(ocupar_ou_entregar(ID, enviada)));
    std::lock_guard trava(mutex);
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas[0], enviada);
}

}  // namespace
}  // namespace velkora
