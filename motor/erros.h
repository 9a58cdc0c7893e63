// The texts of system failures: the one place that maps an errno to the
// Windows codes whose Portuguese messages the engine records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "motor/win/win.h"

namespace motor {

inline constexpr std::uint32_t ERRO_ARQUIVO_NAO_ENCONTRADO = 2;
inline constexpr std::uint32_t ERRO_CAMINHO_NAO_ENCONTRADO = 3;
inline constexpr std::uint32_t ERRO_ACESSO_NEGADO = 5;
inline constexpr std::uint32_t ERRO_EM_USO = 32;
inline constexpr std::uint32_t ERRO_SEM_ESPACO = 112;

// The Windows code the failure stands for, when it is one of the five the
// engine words itself: ENOENT 2 (3 when the parent folder is missing too),
// ENOTDIR 3, EACCES/EPERM/EROFS 5, ETXTBSY/EBUSY 32, ENOSPC/EDQUOT 112.
std::optional<std::uint32_t> codigo_windows(const ErroWindows& erro);

// "arquivo não encontrado", …, or "erro do sistema {errno}: {strerror}".
std::string texto_erro_windows(const ErroWindows& erro);

// The system's own message, as I/O errors show it: "{strerror} (os error {errno})".
std::string mensagem_sistema(int erro);

}  // namespace motor
