// Built into the program only (see src/CMakeLists.txt): the tests must never
// hold a launcher that can switch the machine off.
#include "copias/energia.h"

namespace velkora {

namespace {

class LancadorSystemctl final : public LancadorEnergia {
  public:
    std::optional<std::string> lancar(AcaoEnergia acao) override {
        // A fixed program and argument list: nothing from outside reaches them.
        return iniciar_sem_esperar(
            {"/usr/bin/systemctl", acao == AcaoEnergia::suspender ? "suspend" : "poweroff"});
    }
};

}  // namespace

std::shared_ptr<LancadorEnergia> lancador_energia_sistema() {
    return std::make_shared<LancadorSystemctl>();
}

}  // namespace velkora
