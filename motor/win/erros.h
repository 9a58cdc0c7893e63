// The layer's failures: what a failed call carries, the kinds of failure the
// code above asks about, and their texts. The one place that maps a system's
// codes to the Windows codes whose Portuguese messages the engine records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace motor {

// A failed system call, as every call of the layer answers it. `codigo` is the
// platform's own code (here the errno, on Windows the error code), for the
// texts below and the tests' injected failures; it must never be compared
// above the layer (EIO is 5, and so is ERROR_ACCESS_DENIED): the kinds are
// asked through the predicates, which every platform answers from its codes.
struct ErroWindows {
    int codigo = 0;
    // Set with "not found" when the path's parent folder is missing as well,
    // the case Windows reports as "path not found" instead of "file not found".
    bool pasta_ausente = false;

    // Something is already at the path (a file, a folder, a link).
    bool ja_existe() const;
    // Nothing is at the path, or a folder on the way is missing.
    bool nao_encontrado() const;
    // A component on the way, or the path itself where a folder was asked
    // for, is not a folder.
    bool nao_eh_pasta() const;
    // The path is a folder where a file was asked for.
    bool eh_pasta() const;
    // The drive is full, or the user's quota is spent.
    bool sem_espaco() const;
    // Permission refused, or a read-only file system.
    bool acesso_negado() const;
    // A lock that another open file holds (Arquivo::bloquear_exclusivo).
    bool travado() const;
    // The file system or the call does not support what was asked.
    bool nao_suportado() const;
};

inline constexpr std::uint32_t ERRO_ARQUIVO_NAO_ENCONTRADO = 2;
inline constexpr std::uint32_t ERRO_CAMINHO_NAO_ENCONTRADO = 3;
inline constexpr std::uint32_t ERRO_ACESSO_NEGADO = 5;
inline constexpr std::uint32_t ERRO_EM_USO = 32;
inline constexpr std::uint32_t ERRO_SEM_ESPACO = 112;

// The Windows code the failure stands for, when it is one of the five the
// engine words itself. Linux: ENOENT 2 (3 when the parent folder is missing
// too), ENOTDIR 3, EACCES/EPERM/EROFS 5, ETXTBSY/EBUSY 32, ENOSPC/EDQUOT 112.
std::optional<std::uint32_t> codigo_windows(const ErroWindows& erro);

// "arquivo não encontrado", …, and for any other failure the system's code
// and message: "erro do sistema {errno}: {strerror}" on Linux, "erro do
// Windows {código}: {texto}" on Windows.
std::string texto_erro_windows(const ErroWindows& erro);

// That text for a failure the engine does not word itself: the part each
// platform supplies.
std::string texto_outro_erro(const ErroWindows& erro);

// A failure the C runtime reports by its errno (a thread that cannot start):
// the errno itself on Linux, the Windows code it stands for on Windows.
ErroWindows erro_do_runtime(int erro);

// The system's own message, as I/O errors show it: "{message} (os error {code})".
std::string mensagem_sistema(int erro);
std::string mensagem_sistema(const ErroWindows& erro);

}  // namespace motor
