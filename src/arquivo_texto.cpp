#include "arquivo_texto.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "json/utf8.h"
#include "motor/win/erros.h"

namespace {

class Descritor {
  public:
    explicit Descritor(int fd) : fd_(fd) {}
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    ~Descritor() {
        if (fd_ >= 0) close(fd_);
    }
    int fd() const { return fd_; }
    // Closes now, for writers that must see the result of the close.
    int fechar() {
        const int r = close(fd_);
        fd_ = -1;
        return r;
    }

  private:
    int fd_;
};

int abrir(const std::string& caminho, int flags) {
    int fd;
    do {
        fd = open(caminho.c_str(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

std::optional<std::string> ler_arquivo_utf8(const std::string& caminho, std::string& texto) {
    // A named pipe among the files must not hold the caller until a writer comes.
    Descritor arquivo(abrir(caminho, O_RDONLY | O_NONBLOCK));
    if (arquivo.fd() < 0) return motor::mensagem_sistema(errno);
    std::string lido;
    char bloco[65536];
    for (;;) {
        const ssize_t n = read(arquivo.fd(), bloco, sizeof bloco);
        if (n < 0) {
            if (errno == EINTR) continue;
            return motor::mensagem_sistema(errno);
        }
        if (n == 0) break;
        lido.append(bloco, static_cast<std::size_t>(n));
    }
    if (!vjson::utf8_valido(lido)) return std::string("stream did not contain valid UTF-8");
    texto = std::move(lido);
    return std::nullopt;
}

std::optional<std::string> escrever_arquivo(const std::string& caminho, std::string_view conteudo) {
    Descritor arquivo(abrir(caminho, O_WRONLY | O_CREAT | O_TRUNC));
    if (arquivo.fd() < 0) return motor::mensagem_sistema(errno);
    while (!conteudo.empty()) {
        const ssize_t n = write(arquivo.fd(), conteudo.data(), conteudo.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return motor::mensagem_sistema(errno);
        }
        conteudo.remove_prefix(static_cast<std::size_t>(n));
    }
    // A full disk on a network file system may only show at close.
    if (arquivo.fechar() < 0 && errno != EINTR) return motor::mensagem_sistema(errno);
    return std::nullopt;
}
