// Built into the program only (see src/CMakeLists.txt): the tests must never
// hold a launcher that can switch the machine off.
#include "copias/energia.h"

namespace velkora {

namespace {

// rundll32 into powrprof's SetSuspendState (no hibernation, forced, wake
// events kept), or shutdown now; started without a console window.
class LancadorWindows final : public LancadorEnergia {
  public:
    std::optional<std::string> lancar(AcaoEnergia acao) override {
        if (acao == AcaoEnergia::suspender) {
            return iniciar_sem_esperar({"rundll32.exe", "powrprof.dll,SetSuspendState", "0,1,0"});
        }
        return iniciar_sem_esperar({"shutdown", "/s", "/t", "0"});
    }
};

}  // namespace

std::shared_ptr<LancadorEnergia> lancador_energia_sistema() {
    return std::make_shared<LancadorWindows>();
}

}  // namespace velkora
