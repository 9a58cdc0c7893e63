// The application for tests: records every event and exit request, and lets a
// test wait for an event without timing anything.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/aplicacao.h"
#include "json/leitura.h"

namespace velkora {

struct Evento {
    std::string nome;
    std::string carga;

    vjson::Documento json() const {
        vjson::Documento d;
        if (auto e = vjson::ler_documento(carga, d)) ADD_FAILURE() << *e << " in " << carga;
        return d;
    }
};

class AplicacaoFalsa final : public Aplicacao {
  public:
    void emitir(std::string_view evento, std::string carga) override {
        {
            std::lock_guard trava(mutex_);
            eventos_.push_back({std::string(evento), std::move(carga)});
        }
        cv_.notify_all();
    }

    void pedir_saida(int codigo) override {
        std::lock_guard trava(mutex_);
        saidas_.push_back(codigo);
    }

    std::vector<Evento> eventos() const {
        std::lock_guard trava(mutex_);
        return eventos_;
    }

    std::vector<Evento> eventos(const std::string& nome) const {
        std::vector<Evento> saida;
        for (auto& e : eventos())
            if (e.nome == nome) saida.push_back(e);
        return saida;
    }

    std::vector<int> saidas() const {
        std::lock_guard trava(mutex_);
        return saidas_;
    }

    // Waits until some recorded event satisfies `condicao` (which must not call
    // back into this object); the bound only keeps a broken test from hanging.
    // The first event from index `desde` on that meets `condicao`.
    Evento aguardar(const std::function<bool(const Evento&)>& condicao, std::size_t desde = 0) {
        std::unique_lock trava(mutex_);
        std::size_t vistos = desde;  // each event is tested once
        std::optional<std::size_t> achado;
        const bool ok = cv_.wait_for(trava, std::chrono::minutes(2), [&] {
            for (; vistos < eventos_.size() && !achado; ++vistos)
                if (condicao(eventos_[vistos])) achado = vistos;
            return achado.has_value();
        });
        if (!ok) {
            ADD_FAILURE() << "event never came";
            return {};
        }
        return eventos_[*achado];
    }

    Evento aguardar(const std::string& nome) {
        return aguardar([&nome](const Evento& e) { return e.nome == nome; });
    }

    // Waits until `n` events have been recorded.
    void aguardar_total(std::size_t n) {
        std::unique_lock trava(mutex_);
        if (!cv_.wait_for(trava, std::chrono::minutes(2), [&] { return eventos_.size() >= n; }))
            ADD_FAILURE() << "only " << eventos_.size() << " of " << n << " events came";
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable cv_;
    std::vector<Evento> eventos_;
    std::vector<int> saidas_;
};

// Waits until no thread but the test's holds the application: every job with
// its monitor and extra runs, and every task of the pool, has ended. `parar`
// runs before each look (it cancels what is still running), so that work that
// starts meanwhile is stopped too. A test calls it before it puts back the
// environment or removes the folders that background work writes into.
inline void aguardar_segundo_plano(const std::shared_ptr<AplicacaoFalsa>& app,
                                   const std::function<void()>& parar) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    for (;;) {
        parar();
        if (app.use_count() == 1) return;
        if (std::chrono::steady_clock::now() > limite) {
            ADD_FAILURE() << "background work never ended";
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace velkora
