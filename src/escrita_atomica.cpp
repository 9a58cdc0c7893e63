#include "escrita_atomica.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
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

std::optional<int> gravar_tudo(int fd, std::string_view conteudo) {
    while (!conteudo.empty()) {
        const ssize_t n = write(fd, conteudo.data(), conteudo.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        conteudo.remove_prefix(static_cast<std::size_t>(n));
    }
    if (repetir_eintr([fd] { return fsync(fd); }) < 0) return errno;
    return std::nullopt;
}

// ".<name>.<pid>-<n>.tmp", its name part cut so that the whole fits in one
// name of the file system (255 bytes), at a character's boundary.
std::string nome_temporario(std::string_view nome, unsigned n) {
    constexpr std::size_t MAXIMO = 255;
    const std::string sufixo = "." + std::to_string(getpid()) + "-" + std::to_string(n) + ".tmp";
    std::size_t tamanho = std::min(nome.size(), MAXIMO - 1 - sufixo.size());
    while (tamanho > 0 && tamanho < nome.size() &&
           (static_cast<unsigned char>(nome[tamanho]) & 0xC0) == 0x80)
        --tamanho;
    return "." + std::string(nome.substr(0, tamanho)) + sufixo;
}

// A flushed file beside `caminho` holding `conteudo`; its path goes to
// `temporario`. Nothing is left behind on failure.
std::optional<int> gravar_temporario(const std::string& caminho, std::string_view conteudo,
                                     std::string& temporario) {
    const auto pasta = pasta_de(caminho);
    const auto nome = caminho.substr(caminho.rfind('/') + 1);
    // A hidden name of our own beside the target; O_EXCL makes it ours alone, and
    // a leftover of an earlier process only costs another try.
    int fd = -1;
    for (int tentativa = 0; fd < 0; ++tentativa) {
        temporario = pasta + "/" + nome_temporario(nome, contador.fetch_add(1));
        fd = repetir_eintr([&temporario] {
            return open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        });
        if (fd < 0 && (errno != EEXIST || tentativa == 100)) return errno;
    }
    auto erro = gravar_tudo(fd, conteudo);
    if (close(fd) < 0 && !erro && errno != EINTR) erro = errno;
    if (erro) unlink(temporario.c_str());
    return erro;
}

std::optional<int> sincronizar_pasta(const std::string& caminho) {
    const auto pasta = pasta_de(caminho);
    const int dir =
        repetir_eintr([&pasta] { return open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dir < 0) return errno;
    // Some file systems cannot flush a folder (EINVAL); the rename stands there anyway.
    std::optional<int> resultado;
    if (repetir_eintr([dir] { return fsync(dir); }) < 0 && errno != EINVAL) resultado = errno;
    close(dir);
    return resultado;
}

// rename without replacing: renameat2, or link + unlink where the file system
// lacks it.
int renomear_exclusivo(const std::string& de, const std::string& para) {
    if (renameat2(AT_FDCWD, de.c_str(), AT_FDCWD, para.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return -1;
    if (link(de.c_str(), para.c_str()) < 0) return -1;
    unlink(de.c_str());
    return 0;
}

}  // namespace

bool eh_temporario_atomico(std::string_view nome) {
    constexpr std::string_view SUFIXO = ".tmp";
    if (!nome.starts_with('.') || !nome.ends_with(SUFIXO)) return false;
    nome.remove_suffix(SUFIXO.size());
    const auto digitos = [](std::string_view parte) {
        return !parte.empty() &&
               std::all_of(parte.begin(), parte.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const auto hifen = nome.rfind('-');
    if (hifen == std::string_view::npos || !digitos(nome.substr(hifen + 1))) return false;
    const auto ponto = nome.rfind('.', hifen);
    return ponto != std::string_view::npos && ponto > 0 &&
           digitos(nome.substr(ponto + 1, hifen - ponto - 1));
}

std::optional<std::string> escrever_atomico(const std::string& caminho, std::string_view conteudo) {
    std::string temporario;
    auto erro = gravar_temporario(caminho, conteudo, temporario);
    if (!erro && rename(temporario.c_str(), caminho.c_str()) < 0) {
        erro = errno;
        unlink(temporario.c_str());
    }
    if (!erro) erro = sincronizar_pasta(caminho);
    if (erro) return motor::mensagem_sistema(*erro);
    return std::nullopt;
}

std::optional<int> criar_atomico(const std::string& caminho, std::string_view conteudo) {
    std::string temporario;
    if (auto erro = gravar_temporario(caminho, conteudo, temporario)) return erro;
    if (renomear_exclusivo(temporario, caminho) < 0) {
        const int erro = errno;
        unlink(temporario.c_str());
        return erro;
    }
    return sincronizar_pasta(caminho);
}
