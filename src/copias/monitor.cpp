/*
 * Samples a running job's shared counters at each interval and emits them as one progress event,
 * with a smoothed speed and the file being copied. Before each sample it also probes a lost drive
 * and resumes the job when the drive answers. The job's thread signals FimDaExecucao after the
 * engine and the extra runs have ended, then joins this thread, so the last progress event goes
 * out before the final report. Each piece of shared state is read under its own mutex or as an
 * atomic, so an event is not one frozen instant.
 */
#include "copias/monitor.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "json/escrita.h"
#include "motor/win/caminhos.h"
#include "motor/win/volumes.h"
#include "tempo.h"

namespace velkora {

namespace {

constexpr double PESO_ANTERIOR = 0.75;
constexpr double PESO_NOVO = 0.25;
constexpr double MENOR_INTERVALO_S = 0.001;

// Whether the drive of a lost root answers again. The root's volume comes from
// the volumes as the job began: once a drive is gone the live table puts its
// paths on the mount below it. Without a table nothing is known to be lost.
bool unidade_voltou(const motor::Caminho& raiz,
                    const std::optional<motor::VolumesMontados>& montagens) {
    if (!montagens) return true;
    const auto sondagem = motor::raiz_unidade(*montagens, raiz);
    return !sondagem || motor::unidade_presente(*sondagem);
}

void sondar(motor::Progresso& progresso, motor::Controle& controle,
            const std::optional<motor::VolumesMontados>& montagens) {
    // Copied out so that the drive is probed without holding the lock, which others need to read
    // or record a lost drive.
    std::optional<motor::Caminho> raiz;
    {
        std::lock_guard trava(progresso.mutex_desconectada);
        raiz = progresso.desconectada;
    }
    if (!raiz || !unidade_voltou(*raiz, montagens)) return;
    {
        std::lock_guard trava(progresso.mutex_desconectada);
        // Cleared before the resume, so that a loss recorded once the job runs again is not wiped
        // by this reset.
        progresso.desconectada.reset();
    }
    controle.retomar();
}

vjson::Documento arquivo_atual(motor::Progresso& progresso, std::uint64_t bytes_copiados) {
    std::lock_guard trava(progresso.mutex_arquivo_atual);
    if (!progresso.arquivo_atual) return nullptr;
    const auto& atual = *progresso.arquivo_atual;
    // The job's total minus its value at the file's start. With base 1000 and size 500, a total of
    // 1200 gives 200 and one of 1600 is capped at 500 below; a total of 900 gives 0, where the
    // unsigned subtraction would wrap.
    const std::uint64_t feito = bytes_copiados > atual.base ? bytes_copiados - atual.base : 0;
    vjson::Documento d = vjson::Documento::object();
    d["caminho"] = motor::caminho_exibicao(atual.caminho);
    d["tamanho"] = atual.tamanho;
    d["copiado"] = std::min(atual.tamanho, feito);
    return d;
}

}  // namespace

void FimDaExecucao::sinalizar() {
    {
        // Set under the mutex, so the end cannot slip in between a waiter's test of the flag and
        // its sleep, which would lose the wake-up.
        std::lock_guard trava(mutex_);
        fim_ = true;
    }
    cv_.notify_all();
}

bool FimDaExecucao::sinalizado() {
    std::lock_guard trava(mutex_);
    return fim_;
}

void FimDaExecucao::aguardar_ate(std::chrono::steady_clock::time_point prazo) {
    std::unique_lock trava(mutex_);
    cv_.wait_until(trava, prazo, [this] { return fim_; });
}

void monitor_progresso(const App& app, std::chrono::steady_clock::time_point inicio,
                       const std::shared_ptr<Copia>& copia, FimDaExecucao& terminado,
                       std::uint64_t id, std::chrono::milliseconds intervalo) {
    using Relogio = std::chrono::steady_clock;
    auto anterior = Relogio::now();
    std::uint64_t bytes_anteriores = 0;
    double velocidade = 0.0;
    // Read once, before the first probe, and kept for the whole run.
    const auto montagens = motor::VolumesMontados::ler();
    if (terminado.sinalizado()) return;
    auto& progresso = *copia->progresso;
    auto& controle = *copia->controle;
    for (;;) {
        terminado.aguardar_ate(Relogio::now() + intervalo);
        sondar(progresso, controle, montagens);

        vjson::Documento evento = vjson::Documento::object();
        evento["id"] = id;
        evento["arquivosEncontrados"] = progresso.arquivos_encontrados.load();
        evento["bytesEncontrados"] = progresso.bytes_encontrados.load();
        evento["enumeracaoConcluida"] = progresso.enumeracao_concluida.load();
        evento["arquivosCopiados"] = progresso.arquivos_copiados.load();
        // Loaded once, so the event, the speed and the current file's progress all rest on the
        // same total.
        const std::uint64_t bytes = progresso.bytes_copiados.load();
        evento["bytesCopiados"] = bytes;
        evento["arquivosPulados"] = progresso.arquivos_pulados.load();
        evento["bytesSemCopia"] = progresso.bytes_sem_copia.load();
        const std::uint64_t erros = progresso.erros.load();

        const auto amostra = Relogio::now();
        const double segundos =
            std::max(0.0, std::chrono::duration<double>(amostra - anterior).count());
        // Bytes per second since the last sample: 10,000,000 bytes in 0.1 s give 100,000,000. The
        // 1 ms floor avoids a division by zero and a huge rate when the end wakes the monitor
        // right after a sample.
        const double taxa =
            static_cast<double>(bytes > bytes_anteriores ? bytes - bytes_anteriores : 0) /
            std::max(segundos, MENOR_INTERVALO_S);
        const auto atual = arquivo_atual(progresso, bytes);
        {
            // The conflict count and the lost drive stay as sent until the event is out.
            std::lock_guard trava_conflitos(progresso.mutex_conflitos);
            evento["conflitos"] = static_cast<std::uint64_t>(progresso.conflitos_pendentes.size());
            evento["erros"] = erros;
            // While the speed is 0 the new rate is taken whole, so the display does not climb
            // slowly from zero. Later rates are blended: 100 followed by a rate of 200 gives 75 +
            // 50 = 125.
            velocidade = velocidade == 0.0 ? taxa : PESO_ANTERIOR * velocidade + PESO_NOVO * taxa;
            evento["velocidade"] = std::isfinite(velocidade) ? vjson::Documento(velocidade)
                                                             : vjson::Documento(nullptr);
            evento["decorridoMs"] = ms_de(Relogio::now() - inicio);
            evento["pausado"] = controle.pausado();
            evento["arquivoAtual"] = atual;
            // Taken inside the conflict lock; code that needs both must keep this order to avoid a
            // deadlock.
            std::lock_guard trava_desconectada(progresso.mutex_desconectada);
            evento["desconectada"] =
                progresso.desconectada
                    ? vjson::Documento(motor::caminho_exibicao(*progresso.desconectada))
                    : vjson::Documento(nullptr);
            app->emitir("copia-progresso", vjson::escrever(evento, vjson::Forma::compacta));
        }
        anterior = amostra;
        bytes_anteriores = bytes;
        // Tested only after the event is sent, so a job that ends during the wait still gets one
        // sample with its final counters.
        if (terminado.sinalizado()) return;
    }
}

}  // namespace velkora
