// One instance per user session. The first start holds an flock on a lock file
// and listens on a Unix-domain socket beside it, both named from the program's
// identifier, in $XDG_RUNTIME_DIR (or a private per-user folder under /tmp). A
// later start finds the lock taken, sends its argument list and working folder
// over the socket, waits until the first has handled them, and ends.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace velkora {

struct MensagemInstancia {
    std::vector<std::string> argumentos;  // program path first
    std::string pasta;                    // the second start's working folder

    bool operator==(const MensagemInstancia&) const = default;
};

// The wire form: "VKI1", then the count of arguments and each argument, then the
// folder, every count and length a 32-bit little-endian number.
std::string codificar_mensagem(const MensagemInstancia& mensagem);
// Fails on anything malformed or larger than the limits.
std::optional<MensagemInstancia> decodificar_mensagem(std::string_view dados);

// The folder of the lock and the socket.
std::string pasta_instancia();

// Held by the first instance for its lifetime: the lock and the listening socket.
class TravaInstancia {
  public:
    TravaInstancia(int trava, int escuta) : trava_(trava), escuta_(escuta) {}
    TravaInstancia(TravaInstancia&& outra) noexcept;
    TravaInstancia& operator=(TravaInstancia&&) = delete;
    ~TravaInstancia();

    int escuta() const { return escuta_; }

  private:
    int trava_;
    int escuta_;
};

struct Entregue {};

// Becomes the first instance, or hands `mensagem` to the running one and waits
// for its answer (`Entregue`), or fails with a text.
std::variant<TravaInstancia, Entregue, std::string> ocupar_ou_entregar(
    std::string_view identificador, const MensagemInstancia& mensagem,
    std::chrono::milliseconds espera = std::chrono::seconds(10));

// Accepts the hand-overs of later starts on a thread of its own and calls
// `ao_receber` for each, answering the sender once it has returned. Only
// connections of the same user are read.
class ServidorInstancia {
  public:
    ServidorInstancia(TravaInstancia trava, std::function<void(MensagemInstancia)> ao_receber);
    ServidorInstancia(const ServidorInstancia&) = delete;
    ServidorInstancia& operator=(const ServidorInstancia&) = delete;
    ~ServidorInstancia();

  private:
    void atender();

    TravaInstancia trava_;
    std::function<void(MensagemInstancia)> ao_receber_;
    int acordar_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace velkora
