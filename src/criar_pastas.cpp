/*
 * Creates each prefix of the path in turn, then confirms that the whole path is a folder.
 */
#include "criar_pastas.h"

#include <sys/stat.h>

#include <cerrno>

#include "motor/win/erros.h"

namespace velkora {

std::optional<std::string> criar_pastas(const std::string& caminho, mode_t modo) {
    // Starting at 1 skips a leading slash: "/a/b" makes "/a", then "/a/b".
    for (std::size_t fim = caminho.find('/', 1);; fim = caminho.find('/', fim + 1)) {
        const auto parte = caminho.substr(0, fim);
        if (!parte.empty() && mkdir(parte.c_str(), modo) < 0 && errno != EEXIST) {
            return motor::mensagem_sistema(errno);
        }
        if (fim == std::string::npos) break;
    }
    // EEXIST also arises when a file has the name, so the type is checked here; stat follows
    // links, so a link to a folder passes.
    struct stat st {};
    if (stat(caminho.c_str(), &st) < 0) return motor::mensagem_sistema(errno);
    if (!S_ISDIR(st.st_mode)) return motor::mensagem_sistema(ENOTDIR);
    return std::nullopt;
}

}  // namespace velkora
