// The texts of Windows failures. An ErroWindows holds the Win32 code of the
// failing call, or an HRESULT (a value whose Win32 code is its low half when its
// high half is 0x8007).
#include "motor/win/erros.h"

#include <windows.h>

#include <initializer_list>

#include "motor/win/win32/falhas.h"
#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

constexpr std::uint32_t NT_STATUS = 0x10000000;

std::uint32_t codigo_win32(const ErroWindows& erro) {
    const auto valor = static_cast<std::uint32_t>(erro.codigo);
    return (valor >> 16) == 0x8007 ? (valor & 0xFFFF) : valor;
}

// The HRESULT_FROM_WIN32 form of the failure.
std::uint32_t valor_completo(const ErroWindows& erro) {
    const auto valor = static_cast<std::uint32_t>(erro.codigo);
    if (erro.codigo <= 0) return valor;
    return 0x80070000u | (valor & 0xFFFF);
}

std::wstring formatar(DWORD flags, HMODULE modulo, DWORD id) {
    wchar_t* texto = nullptr;
    const DWORD n =
        ::FormatMessageW(flags | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS,
                         modulo, id, 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
    std::wstring r = n == 0 ? std::wstring() : std::wstring(texto, n);
    if (texto != nullptr) ::LocalFree(texto);
    return r;
}

// The system's message for a value, white space at its end removed; empty when
// the system has none.
std::string mensagem_do_sistema(std::uint32_t valor) {
    std::wstring texto;
    if ((valor & NT_STATUS) != 0) {
        texto = formatar(FORMAT_MESSAGE_FROM_HMODULE, ::GetModuleHandleW(L"ntdll.dll"),
                         valor & ~NT_STATUS);
    } else {
        texto = formatar(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, valor);
        // Some systems keep the texts of Win32 failures under the bare code only.
        if (texto.empty() && (valor >> 16) == 0x8007) {
            texto = formatar(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, valor & 0xFFFF);
        }
    }
    while (!texto.empty() &&
           (texto.back() == L' ' || (texto.back() >= L'\t' && texto.back() <= L'\r')))
        texto.pop_back();
    return win32::utf8_exibicao(texto);
}

bool um_de(const ErroWindows& erro, std::initializer_list<DWORD> codigos) {
    const std::uint32_t codigo = codigo_win32(erro);
    for (const DWORD c : codigos)
        if (codigo == c) return true;
    return false;
}

}  // namespace

bool ErroWindows::ja_existe() const {
    return um_de(*this, {ERROR_FILE_EXISTS, ERROR_ALREADY_EXISTS});
}

bool ErroWindows::nao_encontrado() const {
    return um_de(*this, {ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_BAD_NETPATH,
                         ERROR_BAD_NET_NAME, ERROR_INVALID_DRIVE});
}

bool ErroWindows::nao_eh_pasta() const {
    return um_de(*this, {ERROR_DIRECTORY});
}

// Windows refuses to open a folder as a file with "access denied"; only a
// handle's own look tells the two apart, so no code says this alone.
bool ErroWindows::eh_pasta() const {
    return false;
}

bool ErroWindows::sem_espaco() const {
    return um_de(*this, {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL});
}

bool ErroWindows::acesso_negado() const {
    return um_de(*this, {ERROR_ACCESS_DENIED, ERROR_WRITE_PROTECT, ERROR_PRIVILEGE_NOT_HELD});
}

bool ErroWindows::travado() const {
    return um_de(*this, {ERROR_LOCK_VIOLATION, ERROR_SHARING_VIOLATION});
}

bool ErroWindows::nao_suportado() const {
    return um_de(*this, {ERROR_NOT_SUPPORTED, ERROR_INVALID_FUNCTION, ERROR_CALL_NOT_IMPLEMENTED});
}

std::optional<std::uint32_t> codigo_windows(const ErroWindows& erro) {
    switch (const std::uint32_t codigo = codigo_win32(erro)) {
        case ERRO_ARQUIVO_NAO_ENCONTRADO:
        case ERRO_CAMINHO_NAO_ENCONTRADO:
        case ERRO_ACESSO_NEGADO:
        case ERRO_EM_USO:
        case ERRO_SEM_ESPACO:
            return codigo;
        default:
            return std::nullopt;
    }
}

std::string texto_outro_erro(const ErroWindows& erro) {
    return "erro do Windows " + std::to_string(codigo_win32(erro)) + ": " +
           mensagem_do_sistema(valor_completo(erro));
}

ErroWindows erro_do_runtime(int erro) {
    return ErroWindows{static_cast<int>(win32::codigo_de_errno(erro))};
}

std::string mensagem_sistema(int erro) {
    return mensagem_do_sistema(valor_completo(ErroWindows{erro})) + " (os error " +
           std::to_string(erro) + ")";
}

std::string mensagem_sistema(const ErroWindows& erro) {
    return mensagem_sistema(erro.codigo);
}

}  // namespace motor
