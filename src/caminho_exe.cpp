#include "caminho_exe.h"

#include "motor/win/erros.h"
#include "motor/win/sistema.h"

namespace velkora {

std::optional<std::string> caminho_exe(std::string& caminho) {
    auto programa = motor::caminho_programa();
    if (!programa) return motor::texto_erro_windows(programa.erro());
    caminho = std::move(*programa);
    return std::nullopt;
}

}  // namespace velkora
