/*
 * Builds the two texts that `ler_chave` rejects a command with, copying the views into a new
 * string that does not depend on them afterwards.
 */
#include "app/comando.h"

namespace velkora {

std::string argumento_invalido(std::string_view comando, std::string_view chave,
                               std::string_view mensagem) {
    return "invalid args `" + std::string(chave) + "` for command `" + std::string(comando) +
           "`: " + std::string(mensagem);
}

std::string chave_ausente(std::string_view comando, std::string_view chave) {
    return "command " + std::string(comando) + " missing required key " + std::string(chave);
}

}  // namespace velkora
