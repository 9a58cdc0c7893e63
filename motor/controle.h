// Pause, resume and cancel of one job. Pausing is cooperative: threads stop at
// their next call to aguardar(). Cancelling is a store of `cancelado` followed
// by retomar(), so every waiter wakes and sees it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace motor {

class Controle {
  public:
    void pausar();
    void retomar();
    bool pausado();
    // Blocks while paused; true = go on, false = cancelled.
    bool aguardar();
    // The cancel protocol: store, then wake every waiter.
    void cancelar();
    // Sleeps until `prazo` or a cancel, whichever comes first; false when cancelled.
    bool dormir_ate(std::chrono::steady_clock::time_point prazo);

    std::atomic<bool> cancelado{false};

  private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool pausado_ = false;
};

}  // namespace motor
