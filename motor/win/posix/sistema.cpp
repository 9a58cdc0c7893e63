/*
 * Answers questions about the user's folders and the running program, starts and awaits child
 * processes, fills buffers with random bytes and waits for signals. A folder lookup goes from an
 * environment variable to a default under the home folder, with user-dirs.dirs consulted in
 * between for the desktop. Failed system calls come back as ErroWindows holding an errno value,
 * while a folder that cannot be determined is an empty optional. Interrupcoes must be constructed
 * before other threads start, because they inherit the signal mask that aguardar relies on.
 */
#include "motor/win/sistema.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string_view>

#include "motor/win/caminhos.h"
#include "motor/win/win.h"

extern char** environ;

namespace motor {
namespace {

// The variable's value when it is an absolute path.
std::optional<Caminho> absoluta(const char* nome) {
    const char* v = std::getenv(nome);
    if (v == nullptr || *v != '/') return std::nullopt;
    return Caminho(v);
}

std::optional<Caminho> pessoal() {
    // An empty HOME counts as unset: it would put the files in the working folder.
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* achado = nullptr;
    // getpwuid_r returns 0 even when the user has no entry and tells so only by a null achado,
    // hence both tests.
    if (::getpwuid_r(::getuid(), &pw, buf.data(), buf.size(), &achado) != 0 || achado == nullptr ||
        pw.pw_dir == nullptr || *pw.pw_dir == '\0') {
        return std::nullopt;
    }
    // pw_dir points into buf, so the path has to be built before buf goes out of scope.
    return Caminho(pw.pw_dir);
}

// The value of `XDG_DESKTOP_DIR="..."` in user-dirs.dirs: "$HOME/..." or an
// absolute path, with backslash escapes. Anything else does not count.
std::optional<Caminho> desktop_de_user_dirs(std::string_view texto, const Caminho& casa) {
    constexpr std::string_view CHAVE = "XDG_DESKTOP_DIR";
    std::optional<Caminho> achado;
    while (!texto.empty()) {
        const auto fim = texto.find('\n');
        auto linha = texto.substr(0, fim);
        texto = fim == std::string_view::npos ? std::string_view{} : texto.substr(fim + 1);
        // On a blank line find_first_not_of returns npos; the min turns that into the line's
        // length, as remove_prefix may not go past the end.
        linha.remove_prefix(std::min(linha.find_first_not_of(" \t"), linha.size()));
        if (!linha.starts_with(CHAVE)) continue;
        linha.remove_prefix(CHAVE.size());
        linha.remove_prefix(std::min(linha.find_first_not_of(" \t"), linha.size()));
        // This also rejects longer names that merely begin with the key, such as XDG_DESKTOP_DIRS.
        if (!linha.starts_with('=')) continue;
        linha.remove_prefix(1);
        linha.remove_prefix(std::min(linha.find_first_not_of(" \t"), linha.size()));
        if (!linha.starts_with('"')) continue;
        std::string valor;
        bool fechado = false;
        for (std::size_t i = 1; i < linha.size(); ++i) {
            if (linha[i] == '"') {
                fechado = true;
                break;
            }
            // Skipping the backslash here keeps an escaped quote from reaching the closing-quote
            // test above.
            if (linha[i] == '\\' && i + 1 < linha.size()) ++i;
            valor.push_back(linha[i]);
        }
        if (!fechado) continue;
        if (valor == "$HOME") {
            achado = casa;
        } else if (valor.starts_with("$HOME/")) {
            // substr(5) drops "$HOME" but keeps the slash, which joins the two parts.
            achado = casa + valor.substr(5);
        } else if (valor.starts_with('/')) {
            achado = valor;
        }
    }
    return achado;
}

// The whole of a small text file; none when it cannot be read.
std::optional<std::string> ler_pequeno(const Caminho& caminho) {
    auto arquivo = Arquivo::abrir(caminho, {.nao_bloquear = true});
    if (!arquivo) return std::nullopt;
    std::string texto;
    std::uint8_t bloco[4096];
    for (;;) {
        auto lido = arquivo->ler(bloco, sizeof bloco);
        if (!lido) return std::nullopt;
        texto.append(reinterpret_cast<const char*>(bloco), *lido);
        // A block that is not full ends the file. One of exactly 4096 bytes takes a second read,
        // which adds 0 bytes and returns.
        if (*lido < sizeof bloco) return texto;
    }
}

}  // namespace

// Relative values in the variables are ignored by absoluta, as if unset. The runtime folder has no
// default, so it is none without its variable.
std::optional<Caminho> pasta_usuario(PastaUsuario pasta) {
    if (pasta == PastaUsuario::execucao) return absoluta("XDG_RUNTIME_DIR");
    if (pasta == PastaUsuario::pessoal) return pessoal();
    if (pasta == PastaUsuario::aplicativos) {
        if (auto valor = absoluta("APPDATA")) return valor;
        return pasta_usuario(PastaUsuario::configuracao);
    }
    struct Regra {
        const char* variavel;
        const char* padrao;
    };
    const Regra regra = pasta == PastaUsuario::configuracao ? Regra{"XDG_CONFIG_HOME", "/.config"}
                        : pasta == PastaUsuario::dados ? Regra{"XDG_DATA_HOME", "/.local/share"}
                        : pasta == PastaUsuario::cache ? Regra{"XDG_CACHE_HOME", "/.cache"}
                                                       : Regra{"XDG_DESKTOP_DIR", "/Desktop"};
    if (auto valor = absoluta(regra.variavel)) return valor;
    const auto casa = pessoal();
    if (!casa) return std::nullopt;
    if (pasta == PastaUsuario::area_de_trabalho) {
        // casa is known at this point, so the configuration folder resolves too, at worst to casa
        // + "/.config"; that is why config is dereferenced untested.
        const auto config = pasta_usuario(PastaUsuario::configuracao);
        if (auto texto = ler_pequeno(juntar(*config, "user-dirs.dirs"))) {
            if (auto desktop = desktop_de_user_dirs(*texto, *casa)) return desktop;
        }
    }
    return *casa + regra.padrao;
}

Resposta<Caminho> caminho_programa() {
    std::string lido(4096, '\0');
    for (;;) {
        const ssize_t n = ::readlink("/proc/self/exe", lido.data(), lido.size());
        if (n < 0) return ErroWindows{errno};
        // readlink cuts a long path silently and adds no NUL. A result that fills the buffer may
        // be cut, so only a shorter one is accepted; otherwise the buffer doubles, 4096 to 8192
        // and on.
        if (static_cast<std::size_t>(n) < lido.size()) {
            lido.resize(static_cast<std::size_t>(n));
            return lido;
        }
        lido.resize(lido.size() * 2);
    }
}

// The first argument is the program, searched for in PATH when it has no slash. The child gets
// this process's environment, and its standard streams are directed to /dev/null.
Resposta<Processo> iniciar_programa(const std::vector<std::string>& argumentos) {
    if (argumentos.empty()) return ErroWindows{EINVAL};
    std::vector<std::string> copias = argumentos;
    std::vector<char*> ponteiros;
    // The pointers aim into copias, which must not change or go away before the spawn call.
    for (auto& a : copias)
        ponteiros.push_back(a.data());
    ponteiros.push_back(nullptr);
    posix_spawn_file_actions_t acoes;
    if (const int e = ::posix_spawn_file_actions_init(&acoes); e != 0) return ErroWindows{e};
    for (const int fd : {0, 1, 2}) {
        ::posix_spawn_file_actions_addopen(&acoes, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY,
                                           0);
    }
    pid_t pid = 0;
    // The posix_spawn functions return the error number themselves, so errno is not read here.
    const int e = ::posix_spawnp(&pid, ponteiros[0], &acoes, nullptr, ponteiros.data(), environ);
    ::posix_spawn_file_actions_destroy(&acoes);
    if (e != 0) return ErroWindows{e};
    return Processo{pid};
}

// Returns the exit code, or -1 when the child did not exit by itself, as when a signal killed it.
// A successful wait reaps the child, so it can be awaited only once.
Resposta<int> aguardar_programa(Processo processo) {
    int estado = 0;
    while (::waitpid(static_cast<pid_t>(processo.id), &estado, 0) < 0) {
        if (errno != EINTR) return ErroWindows{errno};
    }
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
}

Resposta<void> bytes_aleatorios(std::uint8_t* dados, std::size_t n) {
    while (n > 0) {
        const ssize_t r = ::getrandom(dados, n, 0);
        if (r < 0) {
            if (errno == EINTR) continue;
            return ErroWindows{errno};
        }
        // getrandom may deliver less than asked: with n = 1000 and r = 256, the next round asks
        // for the remaining 744 bytes.
        dados += r;
        n -= static_cast<std::size_t>(r);
    }
    return {};
}

std::vector<std::string> argumentos_programa(int argc, char** argv) {
    // With argc 0 there is no program name to skip, and starting at argv + 1 would put the start
    // after the end.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool erro_eh_terminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

namespace {

// SIGUSR1 is the wake-up: sent to the process, it stays pending there, as
// every thread blocks it, until the waiting thread takes it.
sigset_t sinais_interrupcao() {
    sigset_t sinais;
    sigemptyset(&sinais);
    sigaddset(&sinais, SIGINT);
    sigaddset(&sinais, SIGTERM);
    sigaddset(&sinais, SIGHUP);
    sigaddset(&sinais, SIGUSR1);
    return sinais;
}

}  // namespace

// Blocking affects the calling thread and those it creates later. A thread that already runs with
// these signals unblocked could receive them instead of aguardar.
Interrupcoes::Interrupcoes() {
    const sigset_t sinais = sinais_interrupcao();
    ::pthread_sigmask(SIG_BLOCK, &sinais, nullptr);
}

Interrupcoes::Aviso Interrupcoes::aguardar(std::chrono::nanoseconds espera) {
    const sigset_t sinais = sinais_interrupcao();
    const auto segundos = std::chrono::duration_cast<std::chrono::seconds>(espera);
    // The wait is split into whole seconds and the rest: 1.5 s becomes 1 and 500000000 ns.
    const timespec limite{static_cast<std::time_t>(segundos.count()),
                          static_cast<long>((espera - segundos).count())};
    const int sinal = ::sigtimedwait(&sinais, nullptr, &limite);
    if (sinal == SIGINT || sinal == SIGTERM || sinal == SIGHUP) return Aviso::interromper;
    if (sinal == SIGUSR1) return Aviso::despertar;
    // Reached on timeout and also when another signal's handler cuts the wait short, so the full
    // time may not have passed.
    return Aviso::nada;
}

// Pending standard signals do not queue: two calls before the next aguardar produce a single
// wake-up.
void Interrupcoes::despertar() {
    ::kill(::getpid(), SIGUSR1);
}

}  // namespace motor
