// One instance per user session: a lock that the first start of the program
// holds for its lifetime, and a channel on which later starts hand it a
// message and wait for its answer, both named from the program's identifier.
// Linux: an flock on "<id>.lock" and a Unix-domain socket "<id>.sock" in
// $XDG_RUNTIME_DIR (or, without it, a private per-user folder in the temporary
// folder, and when another user has taken that name, one in the user's cache
// folder). Windows: a named pipe of the user's session, whose first instance is
// its owner.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

namespace motor {

// Held by the first instance for its lifetime: the lock and the listening end.
class TravaInstancia {
  public:
    TravaInstancia(TravaInstancia&& outra) noexcept;
    TravaInstancia& operator=(TravaInstancia&&) = delete;
    TravaInstancia(const TravaInstancia&) = delete;
    ~TravaInstancia();

    // Made by ocupar_instancia: the lock and the listening end it opened.
    TravaInstancia(std::intptr_t trava, std::intptr_t escuta) : trava_(trava), escuta_(escuta) {}
    std::intptr_t escuta() const { return escuta_; }

  private:
    std::intptr_t trava_;
    std::intptr_t escuta_;
};

// Another instance holds the lock.
struct InstanciaOcupada {};

// Takes the lock and opens the channel, or finds them taken, or fails with
// the system's text (an unsafe folder included: one that another user owns or
// may write to would let them take the channel).
std::variant<TravaInstancia, InstanciaOcupada, std::string> ocupar_instancia(
    std::string_view identificador);

// Hands `dados` to the instance holding the lock and waits for its answer;
// the failure's text otherwise (also when it does not answer). The first
// instance may hold the lock a moment before it listens: callers try again.
std::optional<std::string> entregar_a_instancia(std::string_view identificador,
                                                std::string_view dados);

// Accepts the hand-overs of later starts on a thread of its own, only from the
// same user, each read whole (at most `limite` bytes, 5 seconds) and given to
// `ao_receber`; the sender gets its answer when that returns true.
class ServidorInstancia {
  public:
    ServidorInstancia(TravaInstancia trava, std::size_t limite,
                      std::function<bool(std::string)> ao_receber);
    ServidorInstancia(const ServidorInstancia&) = delete;
    ServidorInstancia& operator=(const ServidorInstancia&) = delete;
    ~ServidorInstancia();

  private:
    void atender();

    TravaInstancia trava_;
    std::size_t limite_;
    std::function<bool(std::string)> ao_receber_;
    std::intptr_t acordar_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace motor
