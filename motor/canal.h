// Bounded multi-producer multi-consumer channel. Each end is a counted handle:
// receivers see the channel closed once every sender is gone and it is empty;
// senders fail once every receiver is gone, so nobody blocks on a full channel
// that no one will drain.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace motor {

namespace detalhe {
template <class T>
struct EstadoCanal {
    explicit EstadoCanal(std::size_t cap) : capacidade(cap == 0 ? 1 : cap) {}
    std::mutex mutex;
    std::condition_variable pode_enviar;
    std::condition_variable pode_receber;
    std::deque<T> itens;
    std::size_t capacidade;
    std::size_t emissores = 0;
    std::size_t receptores = 0;
};
}  // namespace detalhe

template <class T>
class Emissor {
  public:
    Emissor() = default;
    explicit Emissor(std::shared_ptr<detalhe::EstadoCanal<T>> estado) : estado_(std::move(estado)) {
        std::lock_guard trava(estado_->mutex);
        ++estado_->emissores;
    }
    Emissor(const Emissor& outro) : Emissor(outro.estado_) {}
    Emissor(Emissor&& outro) noexcept = default;
    Emissor& operator=(Emissor outro) noexcept {
        std::swap(estado_, outro.estado_);
        return *this;
    }
    ~Emissor() { fechar(); }

    // Waits while full. False (value dropped) when no receiver is left.
    bool enviar(T valor) {
        if (!estado_) return false;
        std::unique_lock trava(estado_->mutex);
        estado_->pode_enviar.wait(trava, [&] {
            return estado_->receptores == 0 || estado_->itens.size() < estado_->capacidade;
        });
        if (estado_->receptores == 0) return false;
        estado_->itens.push_back(std::move(valor));
        trava.unlock();
        estado_->pode_receber.notify_one();
        return true;
    }

    // Lets go of this end.
    void fechar() {
        if (!estado_) return;
        bool ultimo;
        {
            std::lock_guard trava(estado_->mutex);
            ultimo = --estado_->emissores == 0;
        }
        if (ultimo) estado_->pode_receber.notify_all();
        estado_.reset();
    }

  private:
    std::shared_ptr<detalhe::EstadoCanal<T>> estado_;
};

template <class T>
class Receptor {
  public:
    Receptor() = default;
    explicit Receptor(std::shared_ptr<detalhe::EstadoCanal<T>> estado)
        : estado_(std::move(estado)) {
        std::lock_guard trava(estado_->mutex);
        ++estado_->receptores;
    }
    Receptor(const Receptor& outro) : Receptor(outro.estado_) {}
    Receptor(Receptor&& outro) noexcept = default;
    Receptor& operator=(Receptor outro) noexcept {
        std::swap(estado_, outro.estado_);
        return *this;
    }
    ~Receptor() { fechar(); }

    // Waits while empty and open. Nothing once closed and drained.
    std::optional<T> receber() {
        if (!estado_) return std::nullopt;
        std::unique_lock trava(estado_->mutex);
        estado_->pode_receber.wait(
            trava, [&] { return !estado_->itens.empty() || estado_->emissores == 0; });
        if (estado_->itens.empty()) return std::nullopt;
        T valor = std::move(estado_->itens.front());
        estado_->itens.pop_front();
        trava.unlock();
        estado_->pode_enviar.notify_one();
        return valor;
    }

    // Takes what is there without waiting.
    std::optional<T> tentar_receber() {
        if (!estado_) return std::nullopt;
        std::unique_lock trava(estado_->mutex);
        if (estado_->itens.empty()) return std::nullopt;
        T valor = std::move(estado_->itens.front());
        estado_->itens.pop_front();
        trava.unlock();
        estado_->pode_enviar.notify_one();
        return valor;
    }

    void fechar() {
        if (!estado_) return;
        bool ultimo;
        {
            std::lock_guard trava(estado_->mutex);
            ultimo = --estado_->receptores == 0;
        }
        if (ultimo) estado_->pode_enviar.notify_all();
        estado_.reset();
    }

  private:
    std::shared_ptr<detalhe::EstadoCanal<T>> estado_;
};

template <class T>
std::pair<Emissor<T>, Receptor<T>> criar_canal(std::size_t capacidade) {
    auto estado = std::make_shared<detalhe::EstadoCanal<T>>(capacidade);
    return {Emissor<T>(estado), Receptor<T>(estado)};
}

}  // namespace motor
