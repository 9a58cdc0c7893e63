// The Win32 layer's failures: the last error of a call as an ErroWindows, and the
// tests' injected failures, turned into the Windows codes of their kinds; and
// the C runtime's error numbers as the Windows codes they stand for.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

#include "motor/win/win.h"

namespace motor::win32 {

inline ErroWindows ultimo_erro() {
    return ErroWindows{static_cast<int>(::GetLastError())};
}

// The Windows code for an error number of the C runtime.
DWORD codigo_de_errno(int erro);

// The injected failure for the operation on the path, if a rule fires.
std::optional<ErroWindows> injetado(std::string_view operacao, std::string_view caminho);

}  // namespace motor::win32
