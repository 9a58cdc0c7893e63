#include "unidades/comandos.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "aplicacao_falsa.h"
#include "json/escrita.h"
#include "motor/win/caminhos.h"
#include "motor/win/injecao.h"
#include "motor/win/volumes.h"
#include "pasta_temporaria.h"
#include "velocidades/armazenamento.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;

// Turns success and refusal into one string, so a single comparison checks both the outcome and
// its exact wording.
std::string texto(const Resposta& r) {
    return r ? vjson::escrever(*r, vjson::Forma::compacta) : "recusa: " + r.erro().texto;
}

// A temporary folder holding the data folder and a folder standing for a
// drive's root, the one drive of a test's mount table (mounted a second time
// at "segunda"); the speed test is cut to one block.
class ComandosUnidades : public ::testing::Test {
  protected:
    void SetUp() override {
        motor::injecao::limpar();
        ::setenv("APPDATA", (pasta_ / "dados").c_str(), 1);
        fs::create_directories(raiz());
        fs::create_directories(pasta_ / "segunda");
        montar({raiz(), pasta_ / "segunda"});
        testes_.limites = {TAMANHO_BLOCO_TESTE, std::chrono::hours(1)};
    }
    // The mount table holds one drive mounted at each of `pontos`.
    void montar(const std::vector<std::string>& pontos) {
        std::ofstream tabela(pasta_ / "montagens");
        int id = 21;
        for (const auto& ponto : pontos)
            tabela << id++ << " 20 0:31 / " << ponto << " rw - ext4 /dev/velkora-teste0 rw\n";
        tabela.close();
        motor::definir_raizes_sistema({pasta_ / "montagens", pasta_ / "sys"});
    }
    void TearDown() override {
        motor::injecao::limpar();
        motor::definir_raizes_sistema({});
        ::unsetenv("APPDATA");
    }

    std::string raiz() const { return pasta_ / "unidade"; }

    Resposta testar(const vjson::Valor& argumentos) {
        return testar_unidade(app_, copias_, testes_, argumentos);
    }
    Resposta testar() { return testar({{"raiz", raiz()}, {"serie", "0A1B2C3D"}}); }

    // A job registered on the drive; running until it has a result.
    // The job holds its roots as the user's platform writes them.
    std::shared_ptr<Copia> copia_na_unidade(const std::string& raiz_copia) {
        auto copia = std::make_shared<Copia>();
        copia->raizes = {"/", motor::caminho_exibicao(*motor::caminho_longo(raiz_copia))};
        // Taking a new id and inserting under it happen within one hold of the mutex.
        std::lock_guard trava(copias_.mutex);
        copias_.mapa[copias_.novo_id()] = copia;
        return copia;
    }

    PastaTemporaria pasta_;
    App app_ = std::make_shared<AplicacaoFalsa>();
    Copias copias_;
    Testes testes_;
};

TEST_F(ComandosUnidades, TesteGuardaOResultadoPelaSerie) {
    // Before the first test there is no store, which reads as an empty object rather than a
    // refusal.
    EXPECT_EQ(texto(velocidades_salvas(app_, {})), "{}");
    const Resposta r = testar();
    ASSERT_TRUE(r) << r.erro().texto;
    EXPECT_GT((*r)["leitura"].get<double>(), 0);
    EXPECT_GT((*r)["gravacao"].get<double>(), 0);
    // The bound holds for a current time in milliseconds; the same time in seconds would be about
    // a thousand times too small.
    EXPECT_GT((*r)["quandoMs"].get<std::int64_t>(), 1700000000000);
    EXPECT_FALSE(testes_.rodando);
    // The test file must be gone from the drive by the time the reply is given.
    EXPECT_TRUE(fs::is_empty(raiz()));

    const MapaVelocidades salvas = carregar_velocidades();
    ASSERT_EQ(salvas.count("0A1B2C3D"), 1u);
    EXPECT_EQ(salvas.at("0A1B2C3D").quandoMs, (*r)["quandoMs"].get<std::int64_t>());
    // The saved entry is the reply itself, keyed by serial, so both must serialize to the same
    // text.
    EXPECT_EQ(texto(velocidades_salvas(app_, {})), "{\"0A1B2C3D\":" + texto(r) + "}");
}

TEST_F(ComandosUnidades, UmTestePorVez) {
    // Setting the flag by hand simulates a test in progress without needing a second thread.
    testes_.rodando = true;
    EXPECT_EQ(texto(testar()), "recusa: outro teste de velocidade está rodando");
    // The refusal leaves the running test's flag alone.
    EXPECT_TRUE(testes_.rodando);
    EXPECT_TRUE(carregar_velocidades().empty());
}

// A drive that a running copy uses is not tested; once the copy has its
// result, it is.
TEST_F(ComandosUnidades, RecusadoEnquantoUmaCopiaUsaAUnidade) {
    const auto copia = copia_na_unidade(raiz());
    // This second copy never gets a result, so the success at the end also shows that a copy on
    // another folder does not block the drive.
    copia_na_unidade(pasta_ / "outra");
    EXPECT_EQ(texto(testar()), std::string("recusa: ") + UNIDADE_OCUPADA);
    // A trailing slash and a different serial still meet the refusal: the drive is matched by its
    // root, not by raw text or serial.
    EXPECT_EQ(texto(testar({{"raiz", raiz() + "/"}, {"serie", "X"}})),
              std::string("recusa: ") + UNIDADE_OCUPADA);
    EXPECT_FALSE(testes_.rodando);

    // Even a default result marks the copy as finished, which frees the drive.
    guardar_resultado(*copia, motor::Resultado{});
    EXPECT_TRUE(testar());
}

// Once its drive has left the list, a root is only a folder on the drive below:
// nothing is written there and nothing stored, busy drive or not.
TEST_F(ComandosUnidades, SoARaizDeUmaUnidadeDaLista) {
    const std::string pasta = pasta_ / "unidade/dentro";
    fs::create_directories(pasta);
    const struct {
        const char* nome;
        std::string raiz;
    } casos[] = {
        {"pasta_da_unidade", pasta},
        {"pasta_sem_unidade", pasta_ / "dados"},
        {"relativa", "unidade"},
        {"vazia", ""},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(texto(testar({{"raiz", c.raiz}, {"serie", "0A1B2C3D"}})),
                  "recusa: " + texto_unidade_ausente(c.raiz))
            << c.nome;
    }
    montar({});
    copia_na_unidade(pasta_.caminho());
    EXPECT_EQ(texto(testar()), "recusa: " + texto_unidade_ausente(raiz()));
    EXPECT_TRUE(fs::is_empty(pasta));
    EXPECT_EQ(std::distance(fs::directory_iterator(raiz()), fs::directory_iterator()), 1);
    EXPECT_TRUE(carregar_velocidades().empty());
    EXPECT_FALSE(testes_.rodando);
}

// A job on the drive's other mount point uses the same drive.
TEST_F(ComandosUnidades, OcupadaPelaMesmaUnidadeEmOutroPonto) {
    copia_na_unidade(pasta_ / "segunda");
    EXPECT_EQ(texto(testar()), std::string("recusa: ") + UNIDADE_OCUPADA);
    EXPECT_TRUE(carregar_velocidades().empty());
}

TEST_F(ComandosUnidades, FalhaNaoGuardaNadaELiberaOTeste) {
    // Only the first write to a path ending in the test file's name fails, so the retry at the end
    // of this test can succeed.
    motor::injecao::falhar(
        {"escrever", motor::injecao::Erro::sem_espaco, 1, false, std::string(NOME_ARQUIVO_TESTE)});
    EXPECT_EQ(texto(testar()), "recusa: gravar: sem espaço no destino");
    EXPECT_FALSE(testes_.rodando);
    EXPECT_TRUE(fs::is_empty(raiz()));
    EXPECT_TRUE(carregar_velocidades().empty());
    EXPECT_TRUE(testar());
}

TEST_F(ComandosUnidades, ArgumentosDoTeste) {
    EXPECT_EQ(texto(testar({{"serie", "X"}})),
              "recusa: command testar_unidade missing required key raiz");
    EXPECT_EQ(texto(testar({{"raiz", raiz()}, {"serie", 5}})),
              "recusa: invalid args `serie` for command `testar_unidade`: invalid type: integer "
              "`5`, expected a string");
    // Rejected arguments must not leave the flag set, or later tests would be refused.
    EXPECT_FALSE(testes_.rodando);
}

TEST_F(ComandosUnidades, ListaDaTabelaDeMontagens) {
    const std::string a = pasta_ / "a";
    fs::create_directories(a);
    std::ofstream tabela(pasta_ / "mountinfo");
#ifndef _WIN32
    // A pseudo file system, left out (Windows has none to leave out).
    tabela << "20 1 0:30 / / rw - overlay overlay rw\n";
#endif
    tabela << "21 20 0:31 / " << a << " rw - ext4 /dev/velkora-teste0 rw\n";
    // Closing flushes the table to disk before the command reads it.
    tabela.close();
    // The sys folder is never created, so nothing describes the device and its type comes out as
    // Desconhecido.
    motor::definir_raizes_sistema({pasta_ / "mountinfo", pasta_ / "sys"});
    const Resposta r = listar_unidades(app_, {});
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u);
    const vjson::Documento& u = (*r)[0];
    EXPECT_EQ(u["raiz"], a);
    EXPECT_EQ(u["sistemaArquivos"], "ext4");
    EXPECT_EQ(u["tipo"], "Desconhecido");
    // The size comes from the real file system under the temporary folder, so only a lower bound
    // can be checked.
    EXPECT_GT(u["total"].get<std::uint64_t>(), 0u);
    EXPECT_EQ(u["serie"].get<std::string>().size(), 8u);
    EXPECT_FALSE(u["sistema"].get<bool>());

    // A missing mount table gives an empty list, not a refusal.
    motor::definir_raizes_sistema({pasta_ / "nada", pasta_ / "sys"});
    EXPECT_EQ(texto(listar_unidades(app_, {})), "[]");
}

TEST(TabelaUnidades, TresComandos) {
    // The entries are checked by position, so reordering the table breaks this test.
    const auto tabela = comandos_unidades();
    ASSERT_EQ(tabela.size(), 3u);
    EXPECT_EQ(tabela[0].nome, "listar_unidades");
    EXPECT_EQ(tabela[0].execucao, Execucao::assincrona);
    EXPECT_EQ(tabela[1].nome, "testar_unidade");
    EXPECT_EQ(tabela[1].execucao, Execucao::assincrona);
    EXPECT_EQ(tabela[2].nome, "velocidades_salvas");
    EXPECT_EQ(tabela[2].execucao, Execucao::sincrona);

    // The test finds its states in the application.
    const auto app = std::make_shared<AplicacaoFalsa>();
    // The arguments are empty too, yet the refusal names the state: the states are looked up
    // before the arguments are read.
    EXPECT_EQ(texto(tabela[1].executar(app, {})), "recusa: estado não registrado");
    app->registrar(std::make_shared<Copias>());
    app->registrar(std::make_shared<Testes>());
    // With serie absent as well, the message shows that raiz is checked first.
    EXPECT_EQ(texto(tabela[1].executar(app, {{"raiz", 1}})),
              "recusa: invalid args `raiz` for command `testar_unidade`: invalid type: integer "
              "`1`, expected a string");
}

}  // namespace
}  // namespace velkora
