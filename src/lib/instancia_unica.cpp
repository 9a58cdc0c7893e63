#include "lib/instancia_unica.h"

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

namespace velkora {

namespace {

constexpr std::string_view MAGICO = "VKI1";
constexpr std::size_t LIMITE_MENSAGEM = 4u << 20;
constexpr char CONFIRMACAO = 1;

void anexar_u32(std::string& saida, std::uint32_t n) {
    for (int i = 0; i < 4; ++i)
        saida.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
}

bool tirar_u32(std::string_view& dados, std::uint32_t& n) {
    if (dados.size() < 4) return false;
    n = 0;
    for (int i = 0; i < 4; ++i)
        n |= std::uint32_t{static_cast<unsigned char>(dados[i])} << (8 * i);
    dados.remove_prefix(4);
    return true;
}

bool tirar_texto(std::string_view& dados, std::string& texto) {
    std::uint32_t n = 0;
    if (!tirar_u32(dados, n) || dados.size() < n) return false;
    texto.assign(dados.substr(0, n));
    dados.remove_prefix(n);
    return true;
}

int repetir(auto chamada) {
    int r;
    do
        r = chamada();
    while (r < 0 && errno == EINTR);
    return r;
}

bool escrever_tudo(int fd, std::string_view dados) {
    while (!dados.empty()) {
        ssize_t n = send(fd, dados.data(), dados.size(), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        dados.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Reads until the peer stops writing; nothing once the limit is passed.
std::optional<std::string> ler_ate_o_fim(int fd) {
    std::string dados;
    char bloco[16384];
    for (;;) {
        ssize_t n = recv(fd, bloco, sizeof bloco, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return dados;
        dados.append(bloco, static_cast<std::size_t>(n));
        if (dados.size() > LIMITE_MENSAGEM) return std::nullopt;
    }
}

sockaddr_un endereco(const std::string& caminho) {
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, caminho.c_str(), std::min(caminho.size(), sizeof a.sun_path - 1));
    return a;
}

std::optional<std::string> preparar_pasta(const std::string& pasta) {
    if (mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) return motor::mensagem_sistema(errno);
    struct stat st {};
    if (lstat(pasta.c_str(), &st) != 0) return motor::mensagem_sistema(errno);
    // Someone else's folder, or one others can write to, would let them take our socket.
    if (!S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 077) != 0) {
        return "pasta de instância insegura: " + pasta;
    }
    return std::nullopt;
}

std::optional<std::string> enviar(const std::string& caminho, const MensagemInstancia& mensagem) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return motor::mensagem_sistema(errno);
    sockaddr_un a = endereco(caminho);
    std::optional<std::string> erro;
    char resposta = 0;
    if (repetir([&] { return connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a); }) != 0) {
        erro = motor::mensagem_sistema(errno);
    } else if (!escrever_tudo(fd, codificar_mensagem(mensagem)) || shutdown(fd, SHUT_WR) != 0) {
        erro = motor::mensagem_sistema(errno);
    } else if (repetir([&] { return static_cast<int>(recv(fd, &resposta, 1, 0)); }) != 1 ||
               resposta != CONFIRMACAO) {
        erro = "a instância em execução não respondeu";
    }
    close(fd);
    return erro;
}

}  // namespace

std::string codificar_mensagem(const MensagemInstancia& mensagem) {
    std::string saida(MAGICO);
    anexar_u32(saida, static_cast<std::uint32_t>(mensagem.argumentos.size()));
    for (const auto& a : mensagem.argumentos) {
        anexar_u32(saida, static_cast<std::uint32_t>(a.size()));
        saida += a;
    }
    anexar_u32(saida, static_cast<std::uint32_t>(mensagem.pasta.size()));
    saida += mensagem.pasta;
    return saida;
}

std::optional<MensagemInstancia> decodificar_mensagem(std::string_view dados) {
    if (dados.size() > LIMITE_MENSAGEM || !dados.starts_with(MAGICO)) return std::nullopt;
    dados.remove_prefix(MAGICO.size());
    std::uint32_t quantos = 0;
    if (!tirar_u32(dados, quantos) || quantos > dados.size() / 4) return std::nullopt;
    MensagemInstancia m;
    m.argumentos.resize(quantos);
    for (auto& a : m.argumentos) {
        if (!tirar_texto(dados, a)) return std::nullopt;
    }
    if (!tirar_texto(dados, m.pasta) || !dados.empty()) return std::nullopt;
    return m;
}

std::string pasta_instancia() {
    const char* xdg = std::getenv("XDG_RUNTIME_DIR");
    if (xdg != nullptr && *xdg == '/') return xdg;
    return "/tmp/velkora-" + std::to_string(getuid());
}

TravaInstancia::TravaInstancia(TravaInstancia&& outra) noexcept
    : trava_(std::exchange(outra.trava_, -1)), escuta_(std::exchange(outra.escuta_, -1)) {}

TravaInstancia::~TravaInstancia() {
    if (escuta_ >= 0) close(escuta_);
    if (trava_ >= 0) close(trava_);
}

std::variant<TravaInstancia, Entregue, std::string> ocupar_ou_entregar(
    std::string_view identificador, const MensagemInstancia& mensagem,
    std::chrono::milliseconds espera) {
    const std::string pasta = pasta_instancia();
    if (auto erro = preparar_pasta(pasta)) return *erro;
    const std::string base = pasta + "/" + std::string(identificador);
    const std::string caminho_socket = base + ".sock";
    if (caminho_socket.size() >= sizeof(sockaddr_un{}.sun_path)) {
        return "caminho do soquete longo demais: " + caminho_socket;
    }

    int trava = repetir([&] {
        return open((base + ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    });
    if (trava < 0) return motor::mensagem_sistema(errno);

    if (repetir([&] { return flock(trava, LOCK_EX | LOCK_NB); }) == 0) {
        // The socket file of an instance that crashed may still be there.
        unlink(caminho_socket.c_str());
        int escuta = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a = endereco(caminho_socket);
        if (escuta < 0 || bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
            listen(escuta, 16) != 0) {
            std::string erro = motor::mensagem_sistema(errno);
            if (escuta >= 0) close(escuta);
            close(trava);
            return erro;
        }
        return TravaInstancia(trava, escuta);
    }
    int erro_trava = errno;
    close(trava);
    if (erro_trava != EWOULDBLOCK) return motor::mensagem_sistema(erro_trava);

    // The first instance may hold the lock before it listens: try again for a while.
    const auto limite = std::chrono::steady_clock::now() + espera;
    for (;;) {
        auto erro = enviar(caminho_socket, mensagem);
        if (!erro) return Entregue{};
        if (std::chrono::steady_clock::now() >= limite) return *erro;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

ServidorInstancia::ServidorInstancia(TravaInstancia trava,
                                     std::function<void(MensagemInstancia)> ao_receber)
    : trava_(std::move(trava)), ao_receber_(std::move(ao_receber)) {
    if (pipe2(acordar_, O_CLOEXEC) != 0) acordar_[0] = acordar_[1] = -1;
    thread_ = std::thread([this] { atender(); });
}

ServidorInstancia::~ServidorInstancia() {
    if (acordar_[1] >= 0) {
        char c = 0;
        repetir([&] { return static_cast<int>(write(acordar_[1], &c, 1)); });
    }
    thread_.join();
    for (int fd : acordar_) {
        if (fd >= 0) close(fd);
    }
}

void ServidorInstancia::atender() {
    pollfd fds[2] = {{trava_.escuta(), POLLIN, 0}, {acordar_[0], POLLIN, 0}};
    for (;;) {
        if (repetir([&] { return poll(fds, acordar_[0] >= 0 ? 2 : 1, -1); }) < 0) return;
        if (fds[1].revents != 0) return;
        if ((fds[0].revents & POLLIN) == 0) continue;
        int conexao =
            repetir([&] { return accept4(trava_.escuta(), nullptr, nullptr, SOCK_CLOEXEC); });
        if (conexao < 0) continue;
        ucred quem{};
        socklen_t tamanho = sizeof quem;
        timeval limite{5, 0};
        setsockopt(conexao, SOL_SOCKET, SO_RCVTIMEO, &limite, sizeof limite);
        if (getsockopt(conexao, SOL_SOCKET, SO_PEERCRED, &quem, &tamanho) == 0 &&
            quem.uid == getuid()) {
            if (auto dados = ler_ate_o_fim(conexao)) {
                if (auto mensagem = decodificar_mensagem(*dados)) {
                    ao_receber_(std::move(*mensagem));
                    escrever_tudo(conexao, std::string_view(&CONFIRMACAO, 1));
                }
            }
        }
        close(conexao);
    }
}

}  // namespace velkora
