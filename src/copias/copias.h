// The registry of copy jobs (`Copias`, a shared state) and the job record
// (`Copia`) that the job's thread, its progress monitor, the engine and the
// commands share.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "motor/controle.h"
#include "motor/tipos.h"
#include "motor/win/win.h"

namespace velkora {

inline constexpr std::chrono::milliseconds INTERVALO_PROGRESSO{100};

// A run that conflict resolution started while the job ran; the job's thread
// joins it at the job's end and adds its result. Skipped conflicts need no
// run: their result is ready and no thread is held.
struct Extra {
    std::thread thread;
    std::future<motor::Resultado> resultado;
};

class Copia {
  public:
    motor::Opcoes opcoes;
    // The first start of the job's copy, as a file time: a destination changed
    // since then is the job's own work (or someone's since), which a retry
    // must not replace.
    std::int64_t inicio = 0;
    std::vector<std::string> raizes;  // the drives the job uses
    std::shared_ptr<motor::Progresso> progresso = std::make_shared<motor::Progresso>();
    std::shared_ptr<motor::Controle> controle = std::make_shared<motor::Controle>();

    // `f` with the job's result, none while the job runs, under the result's
    // lock: nothing changes it meanwhile.
    template <class F>
    decltype(auto) com_resultado(F&& f) {
        std::lock_guard trava(mutex_resultado_);
        return std::forward<F>(f)(resultado_);
    }
    // The same once the result is stored. Only for a job whose extra runs are
    // closed: its thread is then about to store the result.
    template <class F>
    decltype(auto) apos_resultado(F&& f) {
        std::unique_lock trava(mutex_resultado_);
        resultado_guardado_.wait(trava, [this] { return resultado_.has_value(); });
        return std::forward<F>(f)(*resultado_);
    }
    // Stores the job's result (once, from its thread) and wakes whoever waits for it.
    void guardar_resultado(motor::Resultado resultado);
    // Waits for the result at most until `prazo`; whether it is stored.
    bool aguardar_resultado_ate(std::chrono::steady_clock::time_point prazo);

    // `f` with the extra runs, under their lock, while the job's thread still
    // joins them; none, without calling it, once it joins no more.
    template <class F>
    auto com_extras_abertos(F&& f)
        -> std::optional<decltype(f(std::declval<std::vector<Extra>&>()))> {
        std::lock_guard trava(mutex_extras_);
        if (extras_fechados_) return std::nullopt;
        return std::forward<F>(f)(extras_);
    }
    // The extra run added last, taken out; none closes the list for good.
    std::optional<Extra> tomar_extra();

  private:
    std::mutex mutex_extras_;
    std::vector<Extra> extras_;
    // Set by the job's thread, under the lock, when it finds no extra run left
    // to join: from then on a resolution treats the job as finished, so no run
    // is added that nobody joins.
    bool extras_fechados_ = false;

    // Empty while the job runs: this alone tells a running job from a finished one.
    std::mutex mutex_resultado_;
    std::condition_variable resultado_guardado_;
    std::optional<motor::Resultado> resultado_;
};

struct Copias {
    // One counter numbers every job and queue task, from 1.
    std::atomic<std::uint64_t> proximo_id{0};
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<Copia>> mapa;
    // Jobs taken out of `mapa` while they ran, under `mutex`: no command
    // reaches them by id any more, but their drives stay busy and quitting
    // still stops them.
    std::vector<std::weak_ptr<Copia>> descartadas;
    // Between two progress events of a job.
    std::chrono::milliseconds intervalo_progresso = INTERVALO_PROGRESSO;

    std::uint64_t novo_id() { return proximo_id.fetch_add(1) + 1; }
};

inline constexpr const char* COPIA_NAO_ENCONTRADA = "cópia não encontrada";

motor::Resposta<std::shared_ptr<Copia>, std::string> buscar_copia(Copias& copias, std::uint64_t id);

// Takes the job out of the registry; one still running is kept aside.
void descartar(Copias& copias, std::uint64_t id);

// Every job without a stored result, registered or discarded.
std::vector<std::shared_ptr<Copia>> copias_em_execucao(Copias& copias);

// Registered jobs without a stored result.
std::uint64_t contar_copias_rodando(Copias& copias);

// Cancels every job, registered or discarded while it ran.
void cancelar_todas(Copias& copias);

// Waits until no job runs, woken by each result as it is stored, at most
// until `prazo`; whether none runs then.
bool aguardar_todas(Copias& copias, std::chrono::steady_clock::time_point prazo);

// Copia::guardar_resultado.
void guardar_resultado(Copia& copia, motor::Resultado resultado);

}  // namespace velkora
