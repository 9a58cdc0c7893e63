// The progress monitor on a job record filled by hand: what each sample says,
// how the speed is smoothed, and the probe that resumes a job whose drive came
// back.
#include "copias/monitor.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "app/aplicacao_falsa.h"
#include "json/escrita.h"
#include "motor/win/volumes.h"
#include "pasta_temporaria.h"

namespace velkora {
namespace {

constexpr auto INTERVALO = std::chrono::milliseconds(1);

// A monitor on its own thread until the test ends it, for a job that started
// an hour ago.
class Monitor {
  public:
    Monitor(const std::shared_ptr<AplicacaoFalsa>& app, const std::shared_ptr<Copia>& copia,
            bool ja_terminado = false) {
        if (ja_terminado) terminado_.sinalizar();
        thread_ = std::thread([app, copia, this] {
            monitor_progresso(app, std::chrono::steady_clock::now() - std::chrono::hours(1), copia,
                              terminado_, 5, INTERVALO);
        });
    }
    ~Monitor() { parar(); }

    void parar() {
        terminado_.sinalizar();
        if (thread_.joinable()) thread_.join();
    }

  private:
    FimDaExecucao terminado_;
    std::thread thread_;
};

std::vector<vjson::Documento> amostras(const AplicacaoFalsa& app) {
    std::vector<vjson::Documento> saida;
    for (const auto& e : app.eventos("copia-progresso"))
        saida.push_back(e.json());
    return saida;
}

TEST(MonitorProgresso, CamposNaOrdemDoEvento) {
    auto app = std::make_shared<AplicacaoFalsa>();
    auto copia = std::make_shared<Copia>();
    auto& p = *copia->progresso;
    p.arquivos_encontrados = 4;
    p.bytes_encontrados = 400;
    p.enumeracao_concluida = true;
    p.arquivos_copiados = 1;
    p.bytes_copiados = 150;
    p.arquivos_pulados = 2;
    p.bytes_sem_copia = 70;
    p.erros = 3;
    p.conflitos_pendentes.resize(2);
    p.arquivo_atual = motor::ArquivoAtual{"/o/grande", 30, 100};
    copia->controle->pausar();
    {
        Monitor monitor(app, copia);
        app->aguardar("copia-progresso");
    }
    const auto e = amostras(*app).front();
    std::vector<std::string> chaves;
    for (const auto& [chave, valor] : e.items())
        chaves.push_back(chave);
    EXPECT_EQ(chaves, (std::vector<std::string>{"id", "arquivosEncontrados", "bytesEncontrados",
                                                "enumeracaoConcluida", "arquivosCopiados",
                                                "bytesCopiados", "arquivosPulados", "bytesSemCopia",
                                                "conflitos", "erros", "velocidade", "decorridoMs",
                                                "pausado", "arquivoAtual", "desconectada"}));
    EXPECT_EQ(e["id"], 5);
    EXPECT_EQ(e["arquivosEncontrados"], 4);
    EXPECT_EQ(e["bytesEncontrados"], 400);
    EXPECT_EQ(e["enumeracaoConcluida"], true);
    EXPECT_EQ(e["arquivosCopiados"], 1);
    EXPECT_EQ(e["bytesCopiados"], 150);
    EXPECT_EQ(e["arquivosPulados"], 2);
    EXPECT_EQ(e["bytesSemCopia"], 70);
    EXPECT_EQ(e["conflitos"], 2);
    EXPECT_EQ(e["erros"], 3);
    EXPECT_GT(e["velocidade"].get<double>(), 0.0);
    EXPECT_GE(e["decorridoMs"].get<std::uint64_t>(), 3600000u);
    EXPECT_EQ(e["pausado"], true);
    // 150 − 100 bytes copied of a 30-byte file: never more than its size.
    EXPECT_EQ(vjson::escrever(e["arquivoAtual"], vjson::Forma::compacta),
              R"({"caminho":"/o/grande","tamanho":30,"copiado":30})");
    EXPECT_TRUE(e["desconectada"].is_null());
}

TEST(MonitorProgresso, VelocidadeSuavizadaNuncaNegativa) {
    auto app = std::make_shared<AplicacaoFalsa>();
    auto copia = std::make_shared<Copia>();
    auto& p = *copia->progresso;
    p.bytes_copiados = 1000;
    p.arquivo_atual = motor::ArquivoAtual{"/o/a", 10, 2000};
    Monitor monitor(app, copia);
    app->aguardar("copia-progresso");
    // Fewer bytes than before (a run that started again): a rate of 0.
    p.bytes_copiados = 10;
    app->aguardar([](const Evento& e) { return e.json()["bytesCopiados"] == 10; });
    app->aguardar_total(app->eventos().size() + 6);
    monitor.parar();

    const auto s = amostras(*app);
    ASSERT_GE(s.size(), 6u);
    EXPECT_EQ(s[0]["arquivoAtual"]["copiado"], 0);  // bytes below the file's base
    // Nothing new is copied: every sample takes a quarter off, exactly.
    for (std::size_t i = 1; i < s.size(); ++i) {
        const double anterior = s[i - 1]["velocidade"].get<double>();
        const double atual = s[i]["velocidade"].get<double>();
        EXPECT_GE(atual, 0.0);
        EXPECT_EQ(atual, 0.75 * anterior) << i;
    }
}

TEST(MonitorProgresso, JaTerminadoNaoEnviaNada) {
    auto app = std::make_shared<AplicacaoFalsa>();
    { Monitor monitor(app, std::make_shared<Copia>(), true); }
    EXPECT_TRUE(app->eventos().empty());
}

// The end wakes a monitor asleep between two samples: the job's report need
// not wait for the next one.
TEST(MonitorProgresso, FimAcordaOMonitorEntreDuasAmostras) {
    auto app = std::make_shared<AplicacaoFalsa>();
    auto copia = std::make_shared<Copia>();
    auto terminado = std::make_shared<FimDaExecucao>();
    std::promise<void> pronto;
    auto saiu = pronto.get_future();
    // Detached: an asleep monitor must not hold the test for its hour.
    std::thread([app, copia, terminado, pronto = std::move(pronto)]() mutable {
        monitor_progresso(app, std::chrono::steady_clock::now(), copia, *terminado, 5,
                          std::chrono::hours(1));
        pronto.set_value();
    }).detach();
    terminado->sinalizar();
    EXPECT_EQ(saiu.wait_for(std::chrono::minutes(1)), std::future_status::ready);
}

std::string linha(const std::string& ponto, const std::string& dispositivo) {
    return "36 1 " + dispositivo + " / " + ponto + " rw - tmpfs t rw\n";
}

// The drive is a mount point of a fixture mount table: gone when its line
// leaves the table, back when it returns.
TEST(MonitorProgresso, UnidadeQueVoltaRetomaACopia) {
    PastaTemporaria pasta;
    const auto mountinfo = pasta / "mountinfo";
    const auto volume = pasta / "vol";
    std::ofstream(mountinfo) << linha("/", "0:30") << linha(volume, "0:31");
    motor::definir_raizes_sistema({mountinfo, pasta / "sys"});

    auto app = std::make_shared<AplicacaoFalsa>();
    auto copia = std::make_shared<Copia>();
    Monitor monitor(app, copia);
    app->aguardar("copia-progresso");

    std::ofstream(mountinfo) << linha("/", "0:30");
    {
        std::lock_guard trava(copia->progresso->mutex_desconectada);
        copia->progresso->desconectada = volume;
    }
    copia->controle->pausar();
    const auto ausente = app->eventos().size();
    // Samples go on while the drive stays away; the job stays paused.
    app->aguardar_total(ausente + 3);
    for (std::size_t i = ausente + 1; i < app->eventos().size(); ++i) {
        const auto e = app->eventos()[i].json();
        EXPECT_EQ(e["desconectada"], volume);
        EXPECT_EQ(e["pausado"], true);
    }

    // Only samples taken after the drive came back count: the ones before it went away
    // look the same.
    const auto voltou = app->eventos().size();
    std::ofstream(mountinfo) << linha("/", "0:30") << linha(volume, "0:31");
    app->aguardar(
        [](const Evento& e) {
            return e.json()["desconectada"].is_null() && e.json()["pausado"] == false;
        },
        voltou);
    monitor.parar();
    EXPECT_FALSE(copia->controle->pausado());
    motor::definir_raizes_sistema({});
}

}  // namespace
}  // namespace velkora
