#include "integracao/registro.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "criar_pastas.h"
#include "escrita_atomica.h"
#include "motor/win/erros.h"

namespace velkora::integracao {

namespace {

std::string pasta_de(const std::string& caminho) {
    return caminho.substr(0, caminho.rfind('/'));
}

// A regular file (never followed through a link) that begins with `marca`.
bool comeca_com(const std::string& caminho, std::string_view marca) {
    const int fd = open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    std::string inicio(marca.size(), '\0');
    std::size_t lidos = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        while (lidos < inicio.size()) {
            const ssize_t n = read(fd, inicio.data() + lidos, inicio.size() - lidos);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            lidos += static_cast<std::size_t>(n);
        }
    }
    close(fd);
    return lidos == marca.size() && inicio == marca;
}

}  // namespace

std::optional<std::string> gravar_entrada(const Entrada& entrada) {
    if (auto erro = criar_pastas(pasta_de(entrada.caminho), 0777)) return erro;
    if (auto erro = escrever_atomico(entrada.caminho, entrada.conteudo)) return erro;
    if (chmod(entrada.caminho.c_str(), entrada.modo) < 0) return motor::mensagem_sistema(errno);
    return std::nullopt;
}

void remover_entrada(const Remocao& remocao) {
    if (!remocao.marca.empty() && !comeca_com(remocao.caminho, remocao.marca)) return;
    unlink(remocao.caminho.c_str());
}

}  // namespace velkora::integracao
