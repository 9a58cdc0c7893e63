// Built into the program only (see src/CMakeLists.txt): the tests must never
// hold a launcher that can switch the machine off.
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <system_error>
#include <thread>

#include "copias/energia.h"
#include "motor/win/erros.h"

extern char** environ;

namespace velkora {

namespace {

class LancadorSystemctl final : public LancadorEnergia {
  public:
    std::optional<std::string> lancar(AcaoEnergia acao) override {
        // A fixed program and argument list: nothing from outside reaches them.
        std::array<char*, 3> argumentos = {
            const_cast<char*>("systemctl"),
            const_cast<char*>(acao == AcaoEnergia::suspender ? "suspend" : "poweroff"), nullptr};
        pid_t filho = 0;
        const int erro =
            posix_spawn(&filho, "/usr/bin/systemctl", nullptr, nullptr, argumentos.data(), environ);
        if (erro != 0) return motor::mensagem_sistema(erro);
        // Not waited for here; only reaped once it ends.
        try {
            std::thread([filho] {
                while (waitpid(filho, nullptr, 0) < 0 && errno == EINTR) {
                }
            }).detach();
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
