// The process and the user's session as the system knows them: the user's
// folders, the program's own file, other programs started, random bytes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "motor/tipos.h"
#include "motor/win/erros.h"
#include "motor/win/resposta.h"

namespace motor {

enum class PastaUsuario : std::uint8_t {
    pessoal,           // HOME, else the account's home folder (%USERPROFILE%)
    configuracao,      // XDG_CONFIG_HOME, else ~/.config (%APPDATA%)
    dados,             // XDG_DATA_HOME, else ~/.local/share (%APPDATA%)
    cache,             // XDG_CACHE_HOME, else ~/.cache (%LOCALAPPDATA%)
    execucao,          // XDG_RUNTIME_DIR, no default (%LOCALAPPDATA%)
    area_de_trabalho,  // XDG_DESKTOP_DIR, else user-dirs.dirs, else ~/Desktop (the Desktop folder)
    // The programs' own data: APPDATA, which tests set on Linux too, else the
    // configuration folder (%APPDATA%).
    aplicativos,
};

// A folder of the user's session, by one rule: a variable counts only when it
// holds an absolute path (an empty or relative one is as if unset), and the
// default hangs from the home folder. None when neither is known.
std::optional<Caminho> pasta_usuario(PastaUsuario pasta);

// The running program's own file (/proc/self/exe, GetModuleFileNameW).
Resposta<Caminho> caminho_programa();

// Starts a program with its arguments as they are, never through a shell, its
// standard streams on the null device. `argumentos[0]` is the program: a path,
// or a bare name looked for in PATH.
struct Processo {
    std::int64_t id = 0;
};
Resposta<Processo> iniciar_programa(const std::vector<std::string>& argumentos);
// Waits for a started program to end; its exit status (-1 for one ended by a
// signal). Every started program must be waited for once, or it lingers.
Resposta<int> aguardar_programa(Processo processo);

// Fills `dados` from the system's random generator (getrandom, BCryptGenRandom).
Resposta<void> bytes_aleatorios(std::uint8_t* dados, std::size_t n);

// The command line's arguments after the program's name. Windows hands main()
// its arguments in the ANSI code page, which loses names; there they come from
// the wide command line instead.
std::vector<std::string> argumentos_programa(int argc, char** argv);

// Whether the standard error stream is a terminal.
bool erro_eh_terminal();

// Ctrl+C, termination and a closed terminal, for a console program: turned
// from ending the process into something one thread waits for. Made on the
// main thread before any other thread starts (Linux: SIGINT, SIGTERM and
// SIGHUP are blocked for
// it and every later thread, and taken with sigtimedwait; Windows: a console
// control handler).
class Interrupcoes {
  public:
    Interrupcoes();
    Interrupcoes(const Interrupcoes&) = delete;
    Interrupcoes& operator=(const Interrupcoes&) = delete;

    enum class Aviso : std::uint8_t { nada, interromper, despertar };
    // Waits up to `espera` for a request or a wake-up.
    Aviso aguardar(std::chrono::nanoseconds espera);
    // Wakes the waiting thread at once; one sent before it waits stays for it.
    void despertar();
};

}  // namespace motor
