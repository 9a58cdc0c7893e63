#include "escrita_atomica.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "motor/erros.h"

namespace {

std::atomic<unsigned> contador{0};

int repetir_eintr(auto chamada) {
    int r;
    do {
        r = chamada();
    } while (r < 0 && errno == EINTR);
    return r;
}

// The folder part, as open() takes it.
std::string pasta_de(const std::string& caminho) {
    const auto barra = caminho.rfind('/');
    if (barra == std::string::npos) return ".";
    if (barra == 0) return "/";
    return caminho.substr(0, barra);
}

std::optional<std::string> gravar_tudo(int fd, std::string_view conteudo) {
    while (!conteudo.empty()) {
        const ssize_t n = write(fd, conteudo.data(), conteudo.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return motor::mensagem_sistema(errno);
        }
        conteudo.remove_prefix(static_cast<std::size_t>(n));
    }
    if (repetir_eintr([fd] { return fsync(fd); }) < 0) return motor::mensagem_sistema(errno);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> escrever_atomico(const std::string& caminho, std::string_view conteudo) {
    const auto pasta = pasta_de(caminho);
    const auto nome = caminho.substr(caminho.rfind('/') + 1);
    // A hidden name of our own beside the target; O_EXCL makes it ours alone, and
    // a leftover of an earlier process only costs another try.
    std::string temporario;
    int fd = -1;
    for (int tentativa = 0; fd < 0; ++tentativa) {
        temporario = pasta + "/." + nome + "." + std::to_string(getpid()) + "-" +
                     std::to_string(contador.fetch_add(1)) + ".tmp";
        fd = repetir_eintr([&temporario] {
            return open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        });
        if (fd < 0 && (errno != EEXIST || tentativa == 100)) return motor::mensagem_sistema(errno);
    }
    auto erro = gravar_tudo(fd, conteudo);
    if (close(fd) < 0 && !erro && errno != EINTR) erro = motor::mensagem_sistema(errno);
    if (!erro && rename(temporario.c_str(), caminho.c_str()) < 0)
        erro = motor::mensagem_sistema(errno);
    if (erro) {
        unlink(temporario.c_str());
        return erro;
    }
    const int dir =
        repetir_eintr([&pasta] { return open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dir < 0) return motor::mensagem_sistema(errno);
    // Some file systems cannot flush a folder (EINVAL); the rename stands there anyway.
    std::optional<std::string> resultado;
    if (repetir_eintr([dir] { return fsync(dir); }) < 0 && errno != EINVAL) {
        resultado = motor::mensagem_sistema(errno);
    }
    close(dir);
    return resultado;
}
