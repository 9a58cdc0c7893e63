/*
 * Decides by an flock which start of the program is the first, and lets later starts pass it one
 * message over a Unix socket in the same folder. The lock alone settles ownership; the socket file
 * is only an address that the lock's holder replaces. A sender connects, writes, closes its
 * writing side and waits for one confirmation byte. The server thread takes one connection at a
 * time, reads it to the end, runs the callback and confirms, until a byte in its pipe tells it to
 * stop.
 */
#include "motor/win/instancia.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "motor/win/erros.h"
#include "motor/win/sistema.h"
#include "motor/win/unidades.h"
#include "motor/win/win.h"

namespace motor {

namespace {

// Differs from the 0 that the sender's buffer starts with, so an unanswered hand-over cannot look
// confirmed.
constexpr char CONFIRMACAO = 1;

int repetir(auto chamada) {
    int r;
    do
        r = chamada();
    while (r < 0 && errno == EINTR);
    return r;
}

int fd(std::intptr_t descritor) {
    return static_cast<int>(descritor);
}

// send may take only part of the data, so the rest goes round again. MSG_NOSIGNAL turns a peer
// that has gone into an error return instead of a SIGPIPE, which by default ends the process.
bool escrever_tudo(int canal, std::string_view dados) {
    while (!dados.empty()) {
        ssize_t n = send(canal, dados.data(), dados.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        dados.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads until the peer stops writing; nothing once the limit is passed.
std::optional<std::string> ler_ate_o_fim(int canal, std::size_t limite) {
    std::string dados;
    char bloco[16384];
    for (;;) {
        ssize_t n = recv(canal, bloco, sizeof bloco, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return dados;
        dados.append(bloco, static_cast<std::size_t>(n));
        // Exactly `limite` bytes still pass; with a limit of 10, the 11th byte discards the whole
        // message.
        if (dados.size() > limite) return std::nullopt;
    }
}

sockaddr_un endereco(const std::string& caminho) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, caminho.c_str(), std::min(caminho.size(), sizeof a.sun_path - 1));
    return a;
}

std::optional<std::string> preparar_pasta(const std::string& pasta) {
    if (mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) return mensagem_sistema(errno);
    struct stat st {};
    // lstat, not stat: a symbolic link under this name is then no folder and is refused, wherever
    // it points. A folder that was already there is checked like a new one; mode 0750 leaves 050
    // under the mask and fails.
    if (lstat(pasta.c_str(), &st) != 0) return mensagem_sistema(errno);
    // Someone else's folder, or one others can write to, would let them take our socket.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        return "pasta de instância insegura: " + pasta;
    }
    return std::nullopt;
}

// The folder of the lock and the socket, made when missing, into `pasta`: the
// session's runtime folder when there is one; else a folder of this user's in
// the temporary folder, where any local user may have made that name first, so
// then one in the user's own cache folder. The same rule for every start, so a
// later one finds the first. The error text when none is safe.
std::optional<std::string> pasta_instancia(std::string& pasta) {
    // When a runtime folder exists, its result is final: an error there does not fall back to the
    // other folders, since starts that chose differently would not meet.
    if (auto execucao = pasta_usuario(PastaUsuario::execucao)) {
        pasta = *execucao;
        return preparar_pasta(pasta);
    }
    pasta = pasta_temporaria() + "/velkora-" + std::to_string(getuid());
    auto erro = preparar_pasta(pasta);
    if (!erro) return std::nullopt;
    const auto cache = pasta_usuario(PastaUsuario::cache);
    if (!cache) return erro;
    if (auto r = criar_pastas(*cache, 0700); !r) return mensagem_sistema(r.erro());
    pasta = *cache + "/velkora-instancia";
    return preparar_pasta(pasta);
}

}  // namespace

// The source is left with -1 in both, so its destructor closes nothing and the lock stays held by
// the new object.
TravaInstancia::TravaInstancia(TravaInstancia&& outra) noexcept
    : trava_(std::exchange(outra.trava_, -1)), escuta_(std::exchange(outra.escuta_, -1)) {}

// Closing the last descriptor of the lock frees it, so listening ends first. The socket file stays
// behind for the next owner to remove.
TravaInstancia::~TravaInstancia() {
    if (escuta_ >= 0) close(fd(escuta_));
    if (trava_ >= 0) close(fd(trava_));
}

std::variant<TravaInstancia, InstanciaOcupada, std::string> ocupar_instancia(
    std::string_view identificador) {
    std::string pasta;
    if (auto erro = pasta_instancia(pasta)) return *erro;
    const std::string base = pasta + "/" + std::string(identificador);
    const std::string caminho_socket = base + ".sock";
    // The path needs room for its closing zero: Linux gives sun_path 108 bytes, so 107 fit and 108
    // are refused.
    if (caminho_socket.size() >= sizeof(sockaddr_un{}.sun_path)) {
        return "caminho do soquete longo demais: " + caminho_socket;
    }

    // The lock file is never deleted here: a start that recreated it would lock a different file
    // from the one still held. O_CLOEXEC keeps programs started later from inheriting the
    // descriptor and holding the lock after this process ends.
    int trava = repetir([&] {
        return open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    });
    if (trava < 0) return mensagem_sistema(errno);

    // Only the lock's holder may go on to unlink and bind; without that order, a second start
    // would remove the socket of a running instance.
    if (repetir([&] { return flock(trava, LOCK_EX | LOCK_NB); }) == 0) {
        // The socket file of an instance that crashed may still be there.
        unlink(caminho_socket.c_str());
        int escuta = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a = endereco(caminho_socket);
        if (escuta < 0 || bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(escuta, 16) != 0) {
            // The text is taken before the closes, which may change errno.
            std::string erro = mensagem_sistema(errno);
            if (escuta >= 0) close(escuta);
            close(trava);
            return erro;
        }
        return TravaInstancia(trava, escuta);
    }
    const int erro_trava = errno;
    close(trava);
    if (erro_trava != EWOULDBLOCK) return mensagem_sistema(erro_trava);
    return InstanciaOcupada{};
}

std::optional<std::string> entregar_a_instancia(std::string_view identificador,
                                                std::string_view dados) {
    std::string pasta;
    if (auto erro = pasta_instancia(pasta)) return erro;
    const std::string caminho = pasta + "/" + std::string(identificador) + ".sock";
    int canal = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (canal < 0) return mensagem_sistema(errno);
    sockaddr_un a = endereco(caminho);
    std::optional<std::string> erro;
    char resposta = 0;
    if (repetir([&] { return connect(canal, reinterpret_cast<sockaddr*>(&a), sizeof a); }) != 0) {
        erro = mensagem_sistema(errno);
    } else if (!escrever_tudo(canal, dados) || shutdown(canal, SHUT_WR) != 0) {
        erro = mensagem_sistema(errno);
    } else if (repetir([&] { return static_cast<int>(recv(canal, &resposta, 1, 0)); }) != 1 ||
               resposta != CONFIRMACAO) {
        erro = "a instância em execução não respondeu";
    }
    close(canal);
    return erro;
}

ServidorInstancia::ServidorInstancia(TravaInstancia trava, std::size_t limite,
                                     std::function<bool(std::string)> ao_receber)
    : trava_(std::move(trava)), limite_(limite), ao_receber_(std::move(ao_receber)) {
    int tubo[2];
    if (pipe2(tubo, O_CLOEXEC) == 0) {
        acordar_[0] = tubo[0];
        acordar_[1] = tubo[1];
    }
    // Started last, because atender reads the lock, the limit, the callback and the pipe from its
    // first moment.
    thread_ = std::thread([this] { atender(); });
}

// The byte wakes poll, and a hand-over under way finishes before join returns. The pipe is closed
// only after that, as the thread still polls it; the lock goes last, with the members.
ServidorInstancia::~ServidorInstancia() {
    if (acordar_[1] >= 0) {
        char c = 0;
        repetir([&] { return static_cast<int>(write(fd(acordar_[1]), &c, 1)); });
    }
    thread_.join();
    for (const std::intptr_t d : acordar_) {
        if (d >= 0) close(fd(d));
    }
}

void ServidorInstancia::atender() {
    const int escuta = fd(trava_.escuta());
    pollfd fds[2] = {{escuta, POLLIN, 0}, {fd(acordar_[0]), POLLIN, 0}};
    for (;;) {
        if (repetir([&] { return poll(fds, acordar_[0] >= 0 ? 2 : 1, -1); }) < 0) return;
        // Looked at before the listening end, so a stop wins over connections still waiting.
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        int conexao = repetir([&] { return accept4(escuta, nullptr, nullptr, SOCK_CLOEXEC); });
        if (conexao < 0) continue;
        ucred quem{};
        socklen_t tamanho = sizeof quem;
        // Connections are served in turn, so a sender that goes silent for 5 seconds is dropped
        // instead of holding up the others.
        timeval limite{5, 0};
        setsockopt(conexao, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        if (getsockopt(conexao, SOL_SOCKET, SO_PEERCRED, &quem, &tamanho) == 0 &&
            quem.uid == getuid()) {
            if (auto dados = ler_ate_o_fim(conexao, limite_)) {
                // Runs on this thread. When it returns false, the connection closes without the
                // byte, and the sender reports that it got no answer.
                if (ao_receber_(std::move(*dados))) {
                    escrever_tudo(conexao, std::string_view(&CONFIRMACAO, 1));
                }
            }
        }
        close(conexao);
    }
}

}  // namespace motor
