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

namespace detalhe {
// One counted end. The last end of a side to go wakes the other side, which
// then sees the channel closed (receivers) or deserted (senders).
template <class T, std::size_t EstadoCanal<T>::*contador,
          std::condition_variable EstadoCanal<T>::*outro_lado>
class PontaCanal {
  public:
    PontaCanal() = default;
    explicit PontaCanal(std::shared_ptr<EstadoCanal<T>> estado) : estado_(std::move(estado)) {
        std::lock_guard trava(estado_->mutex);
        ++((*estado_).*contador);
    }
    PontaCanal(const PontaCanal& outra) : PontaCanal(outra.estado_) {}
    PontaCanal(PontaCanal&& outra) noexcept = default;
    PontaCanal& operator=(PontaCanal outra) noexcept {
        std::swap(estado_, outra.estado_);
        return *this;
    }
    ~PontaCanal() { fechar(); }

    // Lets go of this end.
    void fechar() {
        if (!estado_) return;
        bool ultima;
        {
            std::lock_guard trava(estado_->mutex);
            ultima = --((*estado_).*contador) == 0;
        }
        if (ultima) ((*estado_).*outro_lado).notify_all();
        estado_.reset();
    }

  protected:
    std::shared_ptr<EstadoCanal<T>> estado_;
};
}  // namespace detalhe

template <class T>
class Emissor : public detalhe::PontaCanal<T, &detalhe::EstadoCanal<T>::emissores,
                                           &detalhe::EstadoCanal<T>::pode_receber> {
    using Base = detalhe::PontaCanal<T, &detalhe::EstadoCanal<T>::emissores,
                                     &detalhe::EstadoCanal<T>::pode_receber>;

  public:
    using Base::Base;

    // Waits while full. False (value dropped) when no receiver is left.
    bool enviar(T valor) {
        auto& e = this->estado_;
        if (!e) return false;
        std::unique_lock trava(e->mutex);
        e->pode_enviar.wait(trava,
                            [&] { return e->receptores == 0 || e->itens.size() < e->capacidade; });
        if (e->receptores == 0) return false;
        e->itens.push_back(std::move(valor));
        trava.unlock();
        e->pode_receber.notify_one();
        return true;
    }
};

template <class T>
class Receptor : public detalhe::PontaCanal<T, &detalhe::EstadoCanal<T>::receptores,
                                            &detalhe::EstadoCanal<T>::pode_enviar> {
    using Base = detalhe::PontaCanal<T, &detalhe::EstadoCanal<T>::receptores,
                                     &detalhe::EstadoCanal<T>::pode_enviar>;

  public:
    using Base::Base;

    // Waits while empty and open. Nothing once closed and drained.
    std::optional<T> receber() { return tirar(true); }
    // Takes what is there without waiting.
    std::optional<T> tentar_receber() { return tirar(false); }

  private:
    std::optional<T> tirar(bool esperar) {
        auto& e = this->estado_;
        if (!e) return std::nullopt;
        std::unique_lock trava(e->mutex);
        if (esperar)
            e->pode_receber.wait(trava, [&] { return !e->itens.empty() || e->emissores == 0; });
        if (e->itens.empty()) return std::nullopt;
        T valor = std::move(e->itens.front());
        e->itens.pop_front();
        trava.unlock();
        e->pode_enviar.notify_one();
        return valor;
    }
};

template <class T>
std::pair<Emissor<T>, Receptor<T>> criar_canal(std::size_t capacidade) {
    auto estado = std::make_shared<detalhe::EstadoCanal<T>>(capacidade);
    return {Emissor<T>(estado), Receptor<T>(estado)};
}

}  // namespace motor
