// Where the program is installed and how a new release takes its place: each
// release unpacks into a folder of its own, `<raiz>/versoes/<versão>/`, and the
// symbolic link `<raiz>/atual` names the one that runs. Switching renames a new
// link over the old one, so a start sees the old release or the new one, never
// a half-unpacked folder.
#pragma once

#include <string>

#include "motor/win/win.h"

namespace velkora::atualizador {

inline constexpr const char* NOME_PROGRAMA = "velkora-copy";

// The program a new release brings.
struct ProgramaNovo {
    std::string caminho;
};

// Refused with a text naming the folder when a file cannot be created there.
motor::Resposta<void, std::string> verificar_escrita(const std::string& raiz);

// Unpacks the tar.gz `pacote` (already verified) as release `versao` and
// switches `atual` to it; gives the path of the program to start.
motor::Resposta<ProgramaNovo, std::string> instalar_pacote(const std::string& pacote,
                                                           const std::string& raiz,
                                                           const std::string& versao);

}  // namespace velkora::atualizador
