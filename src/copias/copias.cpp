/*
 * Keeps the registry of copy jobs and hands each job's result to those waiting for it. A job
 * counts as running until its result is stored, and storing it wakes the waiters. Functions that
 * test this take the registry mutex first and a job's result mutex inside it, so a callback given
 * to com_resultado must not call back into the registry. Discarded jobs are held weakly and remain
 * reachable only while something else, such as the job's own thread, owns them.
 */
#include "copias/copias.h"

namespace velkora {

motor::Resposta<std::shared_ptr<Copia>, std::string> buscar_copia(Copias& copias,
                                                                  std::uint64_t id) {
    std::lock_guard trava(copias.mutex);
    const auto it = copias.mapa.find(id);
    if (it == copias.mapa.end()) return std::string(COPIA_NAO_ENCONTRADA);
    return it->second;
}

namespace {

bool rodando(Copia& copia) {
    return copia.com_resultado([](const auto& resultado) { return !resultado; });
}

}  // namespace

void descartar(Copias& copias, std::uint64_t id) {
    std::lock_guard trava(copias.mutex);
    const auto it = copias.mapa.find(id);
    if (it == copias.mapa.end()) return;
    std::erase_if(copias.descartadas, [](const auto& copia) { return copia.expired(); });
    // Tested before the erase, which invalidates the iterator and may drop the last reference to a
    // finished job.
    if (rodando(*it->second)) copias.descartadas.push_back(it->second);
    copias.mapa.erase(it);
}

std::vector<std::shared_ptr<Copia>> copias_em_execucao(Copias& copias) {
    std::lock_guard trava(copias.mutex);
    std::vector<std::shared_ptr<Copia>> saida;
    for (const auto& [id, copia] : copias.mapa)
        if (rodando(*copia)) saida.push_back(copia);
    for (const auto& fraca : copias.descartadas)
        if (auto copia = fraca.lock(); copia && rodando(*copia)) saida.push_back(std::move(copia));
    return saida;
}

std::uint64_t contar_copias_rodando(Copias& copias) {
    std::lock_guard trava(copias.mutex);
    std::uint64_t rodando = 0;
    // Qualified because the local counter hides the function of the same name.
    for (const auto& [id, copia] : copias.mapa)
        if (velkora::rodando(*copia)) ++rodando;
    return rodando;
}

void cancelar_todas(Copias& copias) {
    std::lock_guard trava(copias.mutex);
    for (const auto& [id, copia] : copias.mapa)
        copia->controle->cancelar();
    for (const auto& fraca : copias.descartadas)
        if (const auto copia = fraca.lock()) copia->controle->cancelar();
}

bool aguardar_todas(Copias& copias, std::chrono::steady_clock::time_point prazo) {
    // The list is taken afresh on each pass, since a job may start during the wait. Its shared
    // pointers let the wait run without the registry lock, and the deadline is one moment for all
    // jobs, not a span granted to each.
    for (;;) {
        const auto rodando = copias_em_execucao(copias);
        if (rodando.empty()) return true;
        for (const auto& copia : rodando)
            if (!copia->aguardar_resultado_ate(prazo)) return false;
    }
}

void Copia::guardar_resultado(motor::Resultado resultado) {
    {
        std::lock_guard trava(mutex_resultado_);
        resultado_ = std::move(resultado);
    }
    resultado_guardado_.notify_all();
}

bool Copia::aguardar_resultado_ate(std::chrono::steady_clock::time_point prazo) {
    std::unique_lock trava(mutex_resultado_);
    return resultado_guardado_.wait_until(trava, prazo, [this] { return resultado_.has_value(); });
}

std::optional<Extra> Copia::tomar_extra() {
    std::lock_guard trava(mutex_extras_);
    // The empty test and the closing share one lock, so com_extras_abertos either adds its run
    // before the close or is refused.
    if (extras_.empty()) {
        extras_fechados_ = true;
        return std::nullopt;
    }
    Extra extra = std::move(extras_.back());
    extras_.pop_back();
    return extra;
}

void guardar_resultado(Copia& copia, motor::Resultado resultado) {
    copia.guardar_resultado(std::move(resultado));
}

}  // namespace velkora
