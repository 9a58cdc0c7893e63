// The test program's power launcher: it records the action and carries out
// nothing, so no test can suspend or switch off the machine.
#include <cstdlib>
#include <fstream>
#include <string>

#include "copias/energia.h"
#include "shell/teste/ganchos.h"

namespace velkora {

namespace {

class LancadorGravado final : public LancadorEnergia {
  public:
    std::optional<std::string> lancar(AcaoEnergia acao) override {
        const char* arquivo = std::getenv(std::string(teste::VARIAVEL_ENERGIA).c_str());
        if (arquivo == nullptr) return "sem registro de energia";
        std::ofstream saida(arquivo, std::ios::app);
        saida << (acao == AcaoEnergia::suspender ? "suspender" : "desligar") << '\n';
        if (!saida) return "registro de energia inacessível";
        return std::nullopt;
    }
};

}  // namespace

std::shared_ptr<LancadorEnergia> lancador_energia_sistema() {
    return std::make_shared<LancadorGravado>();
}

}  // namespace velkora
