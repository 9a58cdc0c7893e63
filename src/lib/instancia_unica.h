// One instance per user session. The first start holds the instance lock of
// the system layer, named from the program's identifier; a later start finds it
// taken, sends its argument list and working folder over the layer's channel,
// waits until the first has handled them, and ends.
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

#include "motor/win/instancia.h"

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

using TravaInstancia = motor::TravaInstancia;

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

  private:
    motor::ServidorInstancia servidor_;
};

}  // namespace velkora
