// The texts of the failures the commands pass on, each in the codes of the
// platform the tests run on: Windows tells a path whose folder is missing from a
// missing file, and refuses to open a folder as a file. The files the program
// reads and writes for the page fail in its own words (texto_erro_windows);
// other failures keep the system's message.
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

inline std::string texto_do_programa([[maybe_unused]] motor::ErroWindows no_linux,
                                     [[maybe_unused]] int no_windows) {
#ifdef _WIN32
    return motor::texto_erro_windows(motor::ErroWindows{no_windows});
#else
    return motor::texto_erro_windows(no_linux);
#endif
}

// Nothing at the path, its folder there.
inline std::string sem_arquivo() {
    return texto_do_programa({ENOENT}, motor::ERRO_ARQUIVO_NAO_ENCONTRADO);
}

// Nothing at the path, nor at its folder.
inline std::string sem_pasta() {
    return texto_do_programa({ENOENT, true}, motor::ERRO_CAMINHO_NAO_ENCONTRADO);
}

// A file on the way where folders were to be made.
inline std::string nao_eh_pasta() {
    return texto_do_programa({ENOTDIR}, motor::ERRO_CAMINHO_NAO_ENCONTRADO);
}

// A folder where a file was to be opened.
inline std::string eh_pasta() {
    return texto_do_programa({EISDIR}, motor::ERRO_ACESSO_NEGADO);
}

}  // namespace velkora::teste
