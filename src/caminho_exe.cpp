#include "caminho_exe.h"

#include <unistd.h>

#include <cerrno>

#include "motor/win/erros.h"

namespace velkora {

std::optional<std::string> caminho_exe(std::string& caminho) {
    std::string lido(4096, '\0');
    for (;;) {
        const ssize_t n = readlink("/proc/self/exe", lido.data(), lido.size());
        if (n < 0) return motor::mensagem_sistema(errno);
        if (static_cast<std::size_t>(n) < lido.size()) {
            lido.resize(static_cast<std::size_t>(n));
            caminho = std::move(lido);
            return std::nullopt;
        }
        lido.resize(lido.size() * 2);
    }
}

}  // namespace velkora
