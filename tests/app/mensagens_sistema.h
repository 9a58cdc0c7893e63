// The system's own messages for the failures the commands pass on as they are,
// each in the codes of the platform the tests run on: Windows tells a path whose
// folder is missing from a missing file, and refuses to open a folder as a file.
#pragma once

#include <cerrno>
#include <string>

#include "motor/win/erros.h"

namespace velkora::teste {

inline std::string mensagem_do_sistema([[maybe_unused]] int no_linux,
                                       [[maybe_unused]] int no_windows) {
#ifdef _WIN32
    return motor::mensagem_sistema(no_windows);
#else
    return motor::mensagem_sistema(no_linux);
#endif
}

// Nothing at the path, its folder there.
inline std::string sem_arquivo() {
    return mensagem_do_sistema(ENOENT, motor::ERRO_ARQUIVO_NAO_ENCONTRADO);
}

// Nothing at the path, nor at its folder.
inline std::string sem_pasta() {
    return mensagem_do_sistema(ENOENT, motor::ERRO_CAMINHO_NAO_ENCONTRADO);
}

// A file on the way where folders were to be made.
inline std::string nao_eh_pasta() {
    return mensagem_do_sistema(ENOTDIR, motor::ERRO_CAMINHO_NAO_ENCONTRADO);
}

// A folder where a file was to be opened.
inline std::string eh_pasta() {
    return mensagem_do_sistema(EISDIR, motor::ERRO_ACESSO_NEGADO);
}

}  // namespace velkora::teste
