/*
 * Translates C runtime error numbers into Win32 codes and, when VELKORA_INJECAO is defined, asks
 * injecao::consultar whether an operation on a path has to fail. An injected errno goes through
 * the same table, so callers test it just as they test a system failure. Without the macro,
 * injetado gives nullopt for every call.
 */
#include "motor/win/win32/falhas.h"

#include <cerrno>

#ifdef VELKORA_INJECAO
#include "motor/win/injecao.h"
#endif

namespace motor::win32 {

DWORD codigo_de_errno(int erro) {
    switch (erro) {
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
            return ERROR_ACCESS_DENIED;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case EBUSY:
        case ETXTBSY:
            return ERROR_SHARING_VIOLATION;
        case ENOSPC:
            return ERROR_DISK_FULL;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case EIO:
            return ERROR_IO_DEVICE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EXDEV:
            return ERROR_NOT_SAME_DEVICE;
        case EAGAIN:
            return ERROR_LOCK_VIOLATION;
        case ENOTSUP:
            return ERROR_NOT_SUPPORTED;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case ENOTEMPTY:
            return ERROR_DIR_NOT_EMPTY;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        // An errno outside the table still becomes a failure code, never zero, which Windows reads
        // as success.
        default:
            return ERROR_GEN_FAILURE;
    }
}

std::optional<ErroWindows> injetado([[maybe_unused]] std::string_view operacao,
                                    [[maybe_unused]] std::string_view caminho) {
#ifdef VELKORA_INJECAO
    // The rule answers with an errno, such as ENOSPC, which reaches the caller as ERROR_DISK_FULL.
    if (auto e = injecao::consultar(operacao, caminho))
        return ErroWindows{static_cast<int>(codigo_de_errno(*e))};
#endif
    return std::nullopt;
}

}  // namespace motor::win32

#ifdef VELKORA_INJECAO
namespace motor::injecao {

ErroWindows erro_de(int erro) {
    return erro_do_runtime(erro);
}

}  // namespace motor::injecao
#endif
