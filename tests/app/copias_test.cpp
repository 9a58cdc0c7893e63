// Copy jobs end to end on the fake application: starting, progress, pause,
// resume and cancel, the journal, the report, the registry's commands, a quit
// while a job runs and the queue's hooks at a job's end.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "arquivo_texto.h"
#include "copias/aviso_fila.h"
#include "copias/diario.h"
#include "copias/job.h"
#include "jobs_teste.h"
#include "motor/win/erros.h"

namespace velkora {
namespace {

namespace fs = std::filesystem;
using motor::teste::Entrada;

constexpr std::size_t KIB = 1024;

// The journals in a folder, leaving out a journal's temporary file.
std::vector<std::string> arquivos_em(const std::string& pasta) {
    std::vector<std::string> nomes;
    std::error_code erro;
    for (const auto& e : fs::directory_iterator(pasta, erro)) {
        if (e.path().filename().string()[0] != '.') nomes.push_back(e.path().string());
    }
    return nomes;
}

// Files that take a while to copy under the request's speed limit, one worker
// at a time: a pause right after the start always finds some still to do.
const std::vector<Entrada> LENTOS = {
    {"1.bin", std::string(64 * KIB, '1')}, {"2.bin", std::string(64 * KIB, '2')},
    {"3.bin", std::string(64 * KIB, '3')}, {"4.bin", std::string(64 * KIB, '4')},
    {"5.bin", std::string(64 * KIB, '5')},
};
constexpr const char* DEVAGAR = R"("paralelos":1,"limiteVelocidade":262144)";

TEST_F(Jobs, CopiaDoInicioAoFimComEventosEmOrdem) {
    arvore("o",
           {{"a.txt"}, {"sub/b.txt"}, {"grande.bin", std::string(300 * KIB, 'g')}, {"vazia/"}});
    const auto id = iniciar(pedido(R"("limiteVelocidade":1048576)"));
    EXPECT_EQ(id, 1u);
    // Registered and running as soon as the command replies.
    ASSERT_TRUE(copia(id));

    const auto relatorio = concluida(id);
    EXPECT_EQ(ler("d/o"), ler("o"));
    EXPECT_EQ(relatorio["id"], id);
    EXPECT_EQ(relatorio["arquivosCopiados"], 3);
    EXPECT_EQ(relatorio["bytesCopiados"], 300 * KIB + 5 + 9);
    EXPECT_EQ(relatorio["arquivosVerificados"], 3);
    EXPECT_EQ(relatorio["cancelada"], false);
    EXPECT_EQ(relatorio["totalErros"], 0);
    EXPECT_EQ(valor(comando(copias_rodando, "{}")), vjson::Documento(0));

    // Every sample precedes the end, with counts that only grow.
    const auto eventos = app_->eventos();
    std::size_t fim = 0;
    while (eventos[fim].nome != "copia-concluida")
        ++fim;
    EXPECT_EQ(fim + 1, eventos.size());
    const auto amostras = progressos(id);
    ASSERT_FALSE(amostras.empty());
    EXPECT_EQ(amostras.size(), fim);
    for (std::size_t i = 1; i < amostras.size(); ++i) {
        for (const char* chave : {"arquivosEncontrados", "bytesEncontrados", "arquivosCopiados",
                                  "bytesCopiados", "decorridoMs"}) {
            EXPECT_LE(amostras[i - 1][chave].get<std::uint64_t>(),
                      amostras[i][chave].get<std::uint64_t>())
                << chave << " at " << i;
        }
        EXPECT_GE(amostras[i]["velocidade"].get<double>(), 0.0);
    }
    EXPECT_LE(amostras.back()["bytesCopiados"].get<std::uint64_t>(), 300 * KIB + 14);
    // Nothing of the journal is left once the job has ended.
    EXPECT_TRUE(arquivos_em(caminho("appdata/VelkoraCopy/tarefas")).empty());
}

TEST_F(Jobs, PausaComDiarioERetomadaAteOFim) {
    arvore("o", LENTOS);
    const auto id = iniciar(pedido(DEVAGAR));
    ASSERT_EQ(recusa(comando(pausar_copia, id_json(id))), "(aceito)");

    // The journal is written before the engine runs, so it appears while paused.
    const auto tarefas = caminho("appdata/VelkoraCopy/tarefas");
    std::vector<std::string> diarios;
    while ((diarios = arquivos_em(tarefas)).empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(diarios.size(), 1u);
    EXPECT_TRUE(DIARIOS_ATIVOS.contem(diarios[0]));
    // Read through the layer, which shares deletion both ways: on Windows the
    // rename that gave the journal its name may still hold it for deletion, and
    // a file open without shared deletion cannot go.
    std::string texto;
    ASSERT_EQ(ler_arquivo_utf8(diarios[0], texto), std::nullopt);
    vjson::Documento diario;
    ASSERT_EQ(vjson::ler_documento(texto, diario), std::nullopt);
    EXPECT_EQ(fs::path(diarios[0]).filename().string(), diario["id"].get<std::string>() + ".json");
    EXPECT_EQ(diario["pedido"]["destino"], caminho("d"));
    EXPECT_EQ(diario["pedido"]["limiteVelocidade"], 262144);
    EXPECT_TRUE(diario["pedido"]["retomarDesde"].is_null());

    // Paused samples: the job stays running while they come.
    const auto pausada = progresso(id, [](const auto& d) { return d["pausado"] == true; });
    app_->aguardar_total(app_->eventos().size() + 5);
    EXPECT_LT(progressos(id).back()["arquivosCopiados"].get<std::uint64_t>(), 5u);
    EXPECT_TRUE(app_->eventos("copia-concluida").empty());
    EXPECT_EQ(valor(comando(copias_rodando, "{}")), vjson::Documento(1));

    ASSERT_EQ(recusa(comando(retomar_copia, id_json(id))), "(aceito)");
    const auto relatorio = concluida(id);
    EXPECT_EQ(relatorio["arquivosCopiados"], 5);
    EXPECT_EQ(relatorio["cancelada"], false);
    EXPECT_EQ(ler("d/o"), ler("o"));
    EXPECT_FALSE(fs::exists(diarios[0]));
    EXPECT_FALSE(DIARIOS_ATIVOS.contem(diarios[0]));
}

TEST_F(Jobs, CanceladaEnquantoPausadaTerminaNormalmente) {
    arvore("o", LENTOS);
    const auto id = iniciar(pedido(DEVAGAR));
    ASSERT_EQ(recusa(comando(pausar_copia, id_json(id))), "(aceito)");
    progresso(id, [](const auto& d) { return d["pausado"] == true; });
    ASSERT_EQ(recusa(comando(cancelar_copia, id_json(id))), "(aceito)");
    const auto relatorio = concluida(id);
    EXPECT_EQ(relatorio["cancelada"], true);
    EXPECT_LT(relatorio["arquivosCopiados"].get<std::uint64_t>(), 5u);
    // A cancelled job ends normally: its journal goes too.
    EXPECT_TRUE(arquivos_em(caminho("appdata/VelkoraCopy/tarefas")).empty());
    // Commands still reach the finished job; cancel stays final.
    EXPECT_EQ(recusa(comando(retomar_copia, id_json(id))), "(aceito)");
    EXPECT_TRUE(copia(id)->controle->cancelado.load());
}

TEST_F(Jobs, IdsDeUmSoContadorEOrigensVazias) {
    arvore("o", {{"a.txt"}});
    EXPECT_EQ(iniciar(pedido()), 1u);
    EXPECT_EQ(copias_->novo_id(), 2u);  // a queue task takes its number from the same counter
    const auto vazio = R"({"origens":[],"destino":)" + json("d") +
                       R"(,"modo":"copiar","seJaExistir":"pular","verificar":false,)"
                       R"("manterDatas":false,"ignorarOcultos":false})";
    EXPECT_EQ(recusa(comando(iniciar_copia, R"({"pedido":)" + vazio + "}")),
              "nenhuma origem escolhida");
    EXPECT_EQ(recusa(comando(iniciar_copia, R"({"pedido":{"origens":[]}})")),
              "invalid args `pedido` for command `iniciar_copia`: missing field `destino`");
    EXPECT_EQ(recusa(comando(iniciar_copia, "{}")),
              "invalid args `pedido` for command `iniciar_copia`: command iniciar_copia missing "
              "required key pedido");
    EXPECT_EQ(concluida(1)["arquivosCopiados"], 1);
    // The refused start spent id 3; the unread requests took none.
    EXPECT_EQ(iniciar(pedido(R"("seJaExistir":"pular")")), 4u);
    EXPECT_EQ(concluida(4)["totalPulados"], 1);
}

TEST_F(Jobs, ThreadQueNaoIniciaNaoDeixaJobRodando) {
    arvore("o", {{"a.txt"}});
    motor::injecao::falhar(
        {"criar_thread", motor::injecao::Erro::sem_recursos, 1, false, "copia-1"});
    EXPECT_EQ(recusa(comando(iniciar_copia, R"({"pedido":)" + pedido() + "}")),
              motor::mensagem_sistema(motor::injecao::erro_de(motor::injecao::Erro::sem_recursos)));
    EXPECT_EQ(valor(comando(copias_rodando, "{}")), vjson::Documento(0));
    EXPECT_EQ(recusa(comando(pausar_copia, id_json(1))), "cópia não encontrada");
    EXPECT_EQ(iniciar(pedido()), 2u);
    EXPECT_EQ(concluida(2)["arquivosCopiados"], 1);
}

TEST_F(Jobs, ComandosDoRegistro) {
    for (auto f : {pausar_copia, retomar_copia, cancelar_copia, conflitos_pendentes}) {
        EXPECT_EQ(recusa(comando(f, id_json(42))), "cópia não encontrada");
    }
    EXPECT_EQ(recusa(comando(pausar_copia, R"({"id":"1"})")),
              "invalid args `id` for command `pausar_copia`: invalid type: string \"1\", expected "
              "u64");
    EXPECT_EQ(recusa(comando(descartar_copia, "{}")),
              "command descartar_copia missing required key id");
    EXPECT_EQ(valor(comando(descartar_copia, id_json(42))), vjson::Documento(nullptr));
    EXPECT_EQ(valor(comando(copias_rodando, "{}")), vjson::Documento(0));

    arvore("o", LENTOS);
    const auto lenta = iniciar(pedido(DEVAGAR));
    EXPECT_EQ(valor(comando(conflitos_pendentes, id_json(lenta))), vjson::Documento::array());
    EXPECT_EQ(valor(comando(copias_rodando, "{}")), vjson::Documento(1));
    // Discarding a running job stops no copy, but no command reaches it again.
    const auto registro = copia(lenta);
    EXPECT_EQ(valor(comando(descartar_copia, id_json(lenta))), vjson::Documento(nullptr));
    EXPECT_EQ(valor(comando(descartar_copia, id_json(lenta))), vjson::Documento(nullptr));
    EXPECT_EQ(valor(comando(copias_rodando, "{}")), vjson::Documento(0));
    EXPECT_EQ(recusa(comando(cancelar_copia, id_json(lenta))), "cópia não encontrada");
    registro->controle->cancelar();
    EXPECT_EQ(concluida(lenta)["cancelada"], true);

    // The dispatcher's table: every command once, with its mark.
    std::vector<std::pair<std::string, Execucao>> tabela;
    for (const auto& c : comandos_copias())
        tabela.emplace_back(c.nome, c.execucao);
    EXPECT_EQ(tabela, (std::vector<std::pair<std::string, Execucao>>{
                          {"iniciar_copia", Execucao::sincrona},
                          {"pausar_copia", Execucao::sincrona},
                          {"retomar_copia", Execucao::sincrona},
                          {"cancelar_copia", Execucao::sincrona},
                          {"conflitos_pendentes", Execucao::sincrona},
                          {"descartar_copia", Execucao::sincrona},
                          {"copias_rodando", Execucao::sincrona},
                          {"resolver_conflitos", Execucao::assincrona},
                          {"tentar_de_novo", Execucao::assincrona},
                      }));
    for (const auto& c : comandos_copias()) {
        if (c.nome == "copias_rodando") {
            EXPECT_EQ(valor(c.executar(app_, argumentos("{}"))), vjson::Documento(0));
        }
    }
}

TEST_F(Jobs, AoSairOJobGuardaOResultadoEOMantemDiario) {
    arvore("o", LENTOS);
    const auto id = iniciar(pedido(DEVAGAR));
    const auto tarefas = caminho("appdata/VelkoraCopy/tarefas");
    while (arquivos_em(tarefas).empty())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    app_->bandeiras().encerrando = true;
    copia(id)->controle->cancelar();
    while (contar_copias_rodando(*copias_) != 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    EXPECT_TRUE(app_->eventos("copia-concluida").empty());
    const auto diarios = arquivos_em(tarefas);
    ASSERT_EQ(diarios.size(), 1u);
    EXPECT_TRUE(DIARIOS_ATIVOS.contem(diarios[0]));
    copia(id)->com_resultado(
        [](const auto& resultado) { EXPECT_TRUE(resultado && resultado->cancelada); });
}

// What the queue is told at a job's end, and when.
class FilaGravada final : public AvisoFila {
  public:
    explicit FilaGravada(Copias& copias, AplicacaoFalsa& app) : copias_(copias), app_(app) {}

    void marcar_tarefa(std::uint64_t id, const motor::Resultado& resultado) override {
        std::lock_guard trava(mutex_);
        passos_.push_back("marcar " + std::to_string(id) + " copiados " +
                          std::to_string(resultado.arquivos_copiados) + " rodando " +
                          std::to_string(contar_copias_rodando(copias_)));
    }
    void processar(const App&) override {
        std::lock_guard trava(mutex_);
        passos_.push_back("processar depois de " +
                          std::to_string(app_.eventos("copia-concluida").size()) + " fim");
    }

    std::vector<std::string> passos() const {
        std::lock_guard trava(mutex_);
        return passos_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> passos_;
    Copias& copias_;
    AplicacaoFalsa& app_;
};

TEST_F(Jobs, FimDoJobMarcaATarefaAntesEProcessaAFilaDepois) {
    arvore("o", {{"a.txt"}, {"b.txt"}});
    auto fila = std::make_shared<FilaGravada>(*copias_, *app_);
    app_->registrar<AvisoFila>(fila);
    const auto id = iniciar(pedido());
    concluida(id);
    while (fila->passos().size() < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(fila->passos(), (std::vector<std::string>{"marcar 1 copiados 2 rodando 1",
                                                        "processar depois de 1 fim"}));
}

}  // namespace
}  // namespace velkora
