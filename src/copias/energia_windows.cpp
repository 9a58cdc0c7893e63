// Built into the program only (see src/CMakeLists.txt): the tests must never
// hold a launcher that can switch the machine off.
#include <system_error>
#include <thread>

#include "copias/energia.h"
#include "motor/win/erros.h"
#include "motor/win/sistema.h"

namespace velkora {

namespace {

// rundll32 into powrprof's SetSuspendState (no hibernation, forced, wake
// events kept), or shutdown now; started without a console window.
class LancadorWindows final : public LancadorEnergia {
  public:
    std::optional<std::string> lancar(AcaoEnergia acao) override {
        const auto filho =
            acao == AcaoEnergia::suspender
                ? motor::iniciar_programa({"rundll32.exe", "powrprof.dll,SetSuspendState", "0,1,0"})
                : motor::iniciar_programa({"shutdown", "/s", "/t", "0"});
        if (!filho) return motor::mensagem_sistema(filho.erro());
        // Not waited for here; its handle goes once it ends.
        try {
            std::thread([processo = *filho] { (void)motor::aguardar_programa(processo); }).detach();
        } catch (const std::system_error&) {
            // The handle then stays open until the program ends.
        }
        return std::nullopt;
    }
};

}  // namespace

std::shared_ptr<LancadorEnergia> lancador_energia_sistema() {
    return std::make_shared<LancadorWindows>();
}

}  // namespace velkora
