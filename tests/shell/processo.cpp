/*
 * Starts the real program as a child process and talks to it over HTTP on the loopback address
 * with plain sockets. A Programa forks the child with a private environment, reads the one line it
 * prints and takes the port and token from it; the request helpers and Eventos depend on those two
 * values. Plain requests read until the server closes the connection, while Eventos keeps its
 * connection open and buffers text until a whole event is there. Failures of the sockets or the
 * child are thrown as runtime_error, which ends the test that was running.
 */
#include "shell/processo.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <regex>
#include <stdexcept>

namespace velkora::teste {

namespace {

// Only keeps a broken run from hanging the suite; nothing is timed.
constexpr int LIMITE_MS = 60000;

// Forks and executes programa with raiz as its working folder. When saida is null the child keeps
// the test's own standard output; otherwise the caller receives the read end of a pipe and must
// close it.
pid_t iniciar(const std::string& raiz, const std::vector<std::string>& argumentos, bool ponte,
              int* saida, const std::string& programa = VELKORA_PROGRAMA,
              const std::vector<std::string>& mais_ambiente = {}) {
    int canal[2] = {-1, -1};
    if (saida != nullptr && pipe(canal) != 0) throw std::runtime_error("pipe");
    std::vector<std::string> ambiente = ambiente_isolado(raiz);
    if (ponte) ambiente.push_back("VELKORA_PONTE=127.0.0.1:0");
    ambiente.insert(ambiente.end(), mais_ambiente.begin(), mais_ambiente.end());
    std::vector<std::string> args = {programa};
    args.insert(args.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> argv;
    // argv and envp point into the strings of args and ambiente, so neither vector may change from
    // here until execve. Both arrays are built before the fork, which leaves the child only system
    // calls to make.
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : ambiente)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        if (saida != nullptr) {
            // Once standard output is a copy of the write end, both original descriptors are
            // surplus in the child.
            dup2(canal[1], STDOUT_FILENO);
            close(canal[0]);
            close(canal[1]);
        }
        // Relative arguments such as "origem.txt" are thereby resolved against raiz, and so would
        // a relative programa be. Codes 126 and 127 tell a failed chdir from a failed execve.
        // _exit skips the exit handlers and buffers copied from the test process.
        if (chdir(raiz.c_str()) != 0) _exit(126);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (saida != nullptr) {
        // While the parent held this end open, reading would not see the end of the output after
        // the child had died.
        close(canal[1]);
        *saida = canal[0];
    }
    return pid;
}

// Reads a byte at a time so that nothing after the newline is taken from the pipe. The time limit
// applies to each byte, not to the whole line.
std::string ler_linha(int fd) {
    std::string linha;
    char c;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, LIMITE_MS) <= 0) throw std::runtime_error("no line from the program");
        // Zero bytes means the child closed its output, usually by ending; the part already read
        // goes into the message.
        if (read(fd, &c, 1) != 1) throw std::runtime_error("the program ended: " + linha);
        if (c == '\n') return linha;
        linha.push_back(c);
    }
}

int conectar(int porta) {
    // SOCK_CLOEXEC keeps the connection out of programs started later, which would otherwise hold
    // a copy of it and delay its close.
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<std::uint16_t>(porta));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        close(fd);
        throw std::runtime_error("connect");
    }
    return fd;
}

// send may take just part of the text, so the loop goes on from the first unsent byte.
// MSG_NOSIGNAL turns a connection closed by the peer into an error return; without it SIGPIPE
// would kill the whole test run.
void enviar(int fd, const std::string& texto) {
    std::size_t enviado = 0;
    while (enviado < texto.size()) {
        const ssize_t n = send(fd, texto.data() + enviado, texto.size() - enviado, MSG_NOSIGNAL);
        if (n <= 0) throw std::runtime_error("send");
        enviado += static_cast<std::size_t>(n);
    }
}

// Returns whatever has arrived, up to 8192 bytes. An empty string means that the peer closed the
// connection, and pedir_cru and proximo rely on that.
std::string ler_mais(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, LIMITE_MS) <= 0) throw std::runtime_error("no answer");
    char bloco[8192];
    const ssize_t n = recv(fd, bloco, sizeof bloco, 0);
    if (n < 0) throw std::runtime_error("recv");
    return std::string(bloco, static_cast<std::size_t>(n));
}

std::string pedido_http(int porta, const std::string& metodo, const std::string& caminho,
                        const std::vector<std::string>& cabecalhos, const std::string& corpo,
                        bool fechar) {
    std::string texto = metodo + " " + caminho + " HTTP/1.1\r\n";
    bool tem_host = false;
    for (const auto& c : cabecalhos) {
        texto += c + "\r\n";
        // A Host given by the caller replaces the default one, which lets a test send a foreign
        // host. The match is case-sensitive, so it must be written "Host:".
        tem_host = tem_host || c.starts_with("Host:");
    }
    if (!tem_host) texto += "Host: 127.0.0.1:" + std::to_string(porta) + "\r\n";
    if (fechar) texto += "Connection: close\r\n";
    // The length is written even for an empty body, as 0, so a server never has to guess where the
    // request ends.
    texto += "Content-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" + corpo;
    return texto;
}

// The body of a chunked response, as far as it has arrived.
std::string sem_pedacos(std::string_view dados) {
    std::string corpo;
    while (!dados.empty()) {
        const auto fim = dados.find("\r\n");
        if (fim == std::string_view::npos) break;
        // Chunk sizes are hexadecimal: "1a" means 26 bytes.
        const std::size_t tamanho = std::stoul(std::string(dados.substr(0, fim)), nullptr, 16);
        // A zero size marks the end of the body; a chunk that has not fully arrived is left out.
        if (tamanho == 0 || dados.size() < fim + 2 + tamanho) break;
        corpo += dados.substr(fim + 2, tamanho);
        // The 4 covers the line break after the size and the one after the data. For
        // "5\r\nhello\r\n", fim is 1 and 1 + 4 + 5 = 10 characters go. The min is needed because
        // the last line break may not have arrived, and remove_prefix must not go past the end.
        dados.remove_prefix(std::min(dados.size(), fim + 4 + tamanho));
    }
    return corpo;
}

}  // namespace

std::vector<std::string> ambiente_isolado(const std::string& raiz) {
    for (const char* pasta : {"/home", "/config", "/cache", "/data", "/run", "/appdata"}) {
        // The result is ignored because the folders may already exist: a second start with the
        // same raiz shares them with the first.
        mkdir((raiz + pasta).c_str(), 0700);
    }
    // This is the child's whole environment apart from what iniciar adds, so the settings of the
    // user running the tests do not leak in.
    std::vector<std::string> ambiente = {
        "HOME=" + raiz + "/home",
        "XDG_CONFIG_HOME=" + raiz + "/config",
        "XDG_CACHE_HOME=" + raiz + "/cache",
        "XDG_DATA_HOME=" + raiz + "/data",
        "XDG_RUNTIME_DIR=" + raiz + "/run",
        "APPDATA=" + raiz + "/appdata",
        "PATH=/usr/bin:/bin",
    };
    return ambiente;
}

Programa::Programa(const std::string& raiz, std::vector<std::string> argumentos) {
    abrir(raiz, argumentos, VELKORA_PROGRAMA, {});
}

Programa::Programa(const std::string& raiz, const std::string& programa,
                   const std::vector<std::string>& ambiente) {
    abrir(raiz, {}, programa, ambiente);
}

void Programa::abrir(const std::string& raiz, const std::vector<std::string>& argumentos,
                     const std::string& programa, const std::vector<std::string>& ambiente) {
    // The program is asked for port 0, which lets the system pick a free one, so the port is known
    // only from the line read next.
    pid_ = iniciar(raiz, argumentos, true, &saida_, programa, ambiente);
    linha_ = ler_linha(saida_);
    std::smatch m;
    static const std::regex FORMA(
        "VELKORA_PONTE http://127\\.0\\.0\\.1:([0-9]+)/\\?token=([0-9a-f]{32})");
    // regex_match needs the whole line to fit, so extra text before or after the address is an
    // error too.
    if (!std::regex_match(linha_, m, FORMA)) throw std::runtime_error("unexpected line: " + linha_);
    porta_ = std::stoi(m[1]);
    token_ = m[2];
}

Programa::~Programa() {
    // The test matters beyond tidiness: kill with -1 would signal every process the user may
    // signal. The wait after SIGTERM reaps the child, so the program is gone before the caller
    // removes its folder.
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    if (saida_ >= 0) close(saida_);
}

int Programa::aguardar_fim() {
    int status = 0;
    waitpid(pid_, &status, 0);
    // The child has been reaped and its number may be reused, so the destructor must not signal
    // it. Call this once: waitpid reads -1 as any child.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int executar_ate_o_fim(const std::string& raiz, std::vector<std::string> argumentos) {
    // Without a pipe nobody has to read the output, so the child cannot block on a full one.
    const pid_t pid = iniciar(raiz, argumentos, true, nullptr);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

RespostaHttp pedir_cru(int porta, const std::string& texto, bool fim_do_envio) {
    const int fd = conectar(porta);
    enviar(fd, texto);
    // Closes the sending half only; the answer can still be read.
    if (fim_do_envio) shutdown(fd, SHUT_WR);
    std::string dados;
    // The loop ends when the server closes, so the text should ask for that, as pedir does with
    // its Connection header.
    for (;;) {
        const std::string mais = ler_mais(fd);
        if (mais.empty()) break;
        dados += mais;
    }
    close(fd);
    RespostaHttp r;
    if (dados.empty()) return r;  // closed with no answer: status 0
    const auto fim = dados.find("\r\n\r\n");
    if (fim == std::string::npos) throw std::runtime_error("bad response: " + dados);
    r.cabecalhos = dados.substr(0, fim);
    // In "HTTP/1.1 200 OK" the code starts at index 9, after the eight characters of the version
    // and a space.
    r.status = std::stoi(dados.substr(9, 3));
    r.corpo = dados.substr(fim + 4);
    if (r.cabecalhos.find("Transfer-Encoding: chunked") != std::string::npos) {
        r.corpo = sem_pedacos(r.corpo);
    }
    return r;
}

RespostaHttp pedir(int porta, const std::string& metodo, const std::string& caminho,
                   const std::vector<std::string>& cabecalhos, const std::string& corpo) {
    return pedir_cru(porta, pedido_http(porta, metodo, caminho, cabecalhos, corpo, true));
}

RespostaHttp invocar(const Programa& programa, const std::string& comando,
                     const std::string& argumentos) {
    // comando goes into the path as it stands, so the caller must escape it: plugin:app|version is
    // passed as plugin:app%7Cversion.
    return pedir(programa.porta(), "POST", "/invocar/" + comando,
                 {"X-Velkora-Token: " + programa.token(), "Content-Type: application/json"},
                 argumentos);
}

Eventos::Eventos(const Programa& programa) : fd_(conectar(programa.porta())) {
    // The last argument leaves out Connection: close, since this connection has to outlive the
    // request.
    enviar(fd_, pedido_http(programa.porta(), "GET", "/eventos?token=" + programa.token(), {}, "",
                            false));
    // Up to the stream's opening comment: from then on every event reaches it.
    while (pendente_.find(": velkora") == std::string::npos)
        pendente_ += ler_mais(fd_);
    // ": velkora" is 9 characters long. Whatever arrived after it stays in the buffer, as it may
    // already hold the start of an event.
    pendente_.erase(0, pendente_.find(": velkora") + 9);
}

Eventos::~Eventos() {
    close(fd_);
}

std::pair<std::string, std::string> Eventos::proximo() {
    for (;;) {
        const auto inicio = pendente_.find("event: ");
        // If no event has begun, fim takes the not-found value as well, and the loop goes on to
        // read more.
        const auto fim = inicio == std::string::npos ? inicio : pendente_.find("\n\n", inicio);
        if (fim != std::string::npos) {
            const std::string bloco = pendente_.substr(inicio, fim - inicio);
            // Drops the event with its blank line and anything before it, but keeps what follows
            // for the next call.
            pendente_.erase(0, fim + 2);
            const auto quebra = bloco.find('\n');
            // 7 is the length of "event: ", and the 6 below that of "data: ". For "event: x\ndata:
            // 1", quebra is 8, so the name is one character, "x", and the payload starts at 9 + 6
            // = 15.
            const std::string nome = bloco.substr(7, quebra - 7);
            const auto dados = bloco.find("data: ", quebra);
            return {nome, bloco.substr(dados + 6)};
        }
        const std::string mais = ler_mais(fd_);
        if (mais.empty()) throw std::runtime_error("event stream closed");
        pendente_ += mais;
    }
}

}  // namespace velkora::teste
