// Built into the program only (see src/CMakeLists.txt): the tests must never
// hold a launcher that can switch the machine off.
#include <system_error>
#include <thread>

#include "copias/energia.h"
#include "motor/win/erros.h"
#include "motor/win/sistema.h"

namespace velkora {

namespace {

class LancadorSystemctl final : public LancadorEnergia {
  public:
    std::optional<std::string> lancar(AcaoEnergia acao) override {
        // A fixed program and argument list: nothing from outside reaches them.
        const auto filho = motor::iniciar_programa(
            {"/usr/bin/systemctl", acao == AcaoEnergia::suspender ? "suspend" : "poweroff"});
        if (!filho) return motor::mensagem_sistema(filho.erro());
        // Not waited for here; only reaped once it ends.
        try {
            std::thread([processo = *filho] { (void)motor::aguardar_programa(processo); }).detach();
        } catch (const std::system_error&) {
            // Unreaped, the child stays a zombie until the program ends.
        }
        return std::nullopt;
    }
};

}  // namespace

std::shared_ptr<LancadorEnergia> lancador_energia_sistema() {
    return std::make_shared<LancadorSystemctl>();
}

}  // namespace velkora
