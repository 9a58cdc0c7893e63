// The texts of Windows failures. An ErroWindows holds the Win32 code of the
// failing call, or an HRESULT (a value whose Win32 code is its low half when its
// high half is 0x8007).
#include "motor/erros.h"

#include <windows.h>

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

}  // namespace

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

std::string texto_erro_windows(const ErroWindows& erro) {
    switch (codigo_windows(erro).value_or(0)) {
        case ERRO_ARQUIVO_NAO_ENCONTRADO:
            return "arquivo não encontrado";
        case ERRO_CAMINHO_NAO_ENCONTRADO:
            return "caminho não encontrado";
        case ERRO_ACESSO_NEGADO:
            return "acesso negado";
        case ERRO_EM_USO:
            return "acesso negado (arquivo em uso por outro processo)";
        case ERRO_SEM_ESPACO:
            return "sem espaço no destino";
        default:
            return "erro do Windows " + std::to_string(codigo_win32(erro)) + ": " +
                   mensagem_do_sistema(valor_completo(erro));
    }
}

bool ja_existe(const ErroWindows& erro) {
    const std::uint32_t codigo = codigo_win32(erro);
    return codigo == ERROR_FILE_EXISTS || codigo == ERROR_ALREADY_EXISTS;
}

std::string mensagem_sistema(int erro) {
    return mensagem_do_sistema(valor_completo(ErroWindows{erro})) + " (os error " +
           std::to_string(erro) + ")";
}

}  // namespace motor
