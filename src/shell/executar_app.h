// The program's start-up: reads the command line, registers the shared states,
// builds the configuration on a large-stack thread, becomes the one instance
// (or hands over to it and ends), then runs the window — or, when
// VELKORA_PONTE is set, the loopback transport — until the program ends.
#pragma once

namespace velkora {

[[noreturn]] void executar_app(int argc, char** argv);

}  // namespace velkora
