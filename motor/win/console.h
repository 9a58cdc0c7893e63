// The driver's console: its arguments as the engine's paths, whether standard
// error is a terminal, and the interruptions (Ctrl+C, a request to end) handed to
// one watching thread instead of ending the process.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace motor {

// The command line's arguments after the program's name. On Windows they come
// from the wide command line, so that any name reaches the engine unchanged.
std::vector<std::string> argumentos_programa(int argc, char** argv);

bool erro_e_terminal();

// One per process, made before any other thread starts (the threads started
// after it inherit the blocked signals on Linux).
class Interrupcoes {
  public:
    Interrupcoes();
    Interrupcoes(const Interrupcoes&) = delete;
    Interrupcoes& operator=(const Interrupcoes&) = delete;
    ~Interrupcoes();

    // Waits at most `espera`; true when an interruption came.
    bool aguardar(std::chrono::nanoseconds espera);
    // Ends a wait now, or the next one if none is under way.
    void acordar();
};

}  // namespace motor
