// Unbounded first-in first-out queue for many senders and receivers. A receive
// waits until a deadline, so a walker can look up from an empty queue and
// decide whether the work is over.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <utility>

namespace motor {

template <class T>
class FilaSemLimite {
  public:
    using Relogio = std::chrono::steady_clock;

    // Never waits. Ignored once the queue is closed.
    void enviar(T valor) {
        {
            std::lock_guard trava(mutex_);
            if (fechada_) return;
            itens_.push_back(std::move(valor));
        }
        pode_receber_.notify_one();
    }

    // The oldest item; none when the deadline passes first, or at once when the
    // queue is closed and empty.
    std::optional<T> receber_ate(Relogio::time_point prazo) {
        std::unique_lock trava(mutex_);
        pode_receber_.wait_until(trava, prazo, [&] { return !itens_.empty() || fechada_; });
        if (itens_.empty()) return std::nullopt;
        T valor = std::move(itens_.front());
        itens_.pop_front();
        return valor;
    }

    // Wakes every waiting receiver; what is still queued can be received.
    void fechar() {
        {
            std::lock_guard trava(mutex_);
            fechada_ = true;
        }
        pode_receber_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable pode_receber_;
    std::deque<T> itens_;
    bool fechada_ = false;
};

}  // namespace motor
