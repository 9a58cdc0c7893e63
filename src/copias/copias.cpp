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
    std::lock_guard trava(copia.mutex_resultado);
    return !copia.resultado;
}

}  // namespace

void descartar(Copias& copias, std::uint64_t id) {
    std::lock_guard trava(copias.mutex);
    const auto it = copias.mapa.find(id);
    if (it == copias.mapa.end()) return;
    std::erase_if(copias.descartadas, [](const auto& copia) { return copia.expired(); });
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
    for (const auto& [id, copia] : copias.mapa) {
        std::lock_guard trava_resultado(copia->mutex_resultado);
        if (!copia->resultado) ++rodando;
    }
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
    for (;;) {
        const auto rodando = copias_em_execucao(copias);
        if (rodando.empty()) return true;
        for (const auto& copia : rodando) {
            std::unique_lock trava(copia->mutex_resultado);
            const bool guardado = copia->resultado_guardado.wait_until(
                trava, prazo, [&copia] { return copia->resultado.has_value(); });
            if (!guardado) return false;
        }
    }
}

void guardar_resultado(Copia& copia, motor::Resultado resultado) {
    {
        std::lock_guard trava(copia.mutex_resultado);
        copia.resultado = std::move(resultado);
    }
    copia.resultado_guardado.notify_all();
}

std::unique_lock<std::mutex> aguardar_resultado(Copia& copia) {
    std::unique_lock trava(copia.mutex_resultado);
    copia.resultado_guardado.wait(trava, [&copia] { return copia.resultado.has_value(); });
    return trava;
}

}  // namespace velkora
