// The process and the user's session through Win32: known folders, the module's
// file, programs started with CreateProcessW, the system's random generator and
// the console's control events.
#include "motor/win/sistema.h"

#include <windows.h>

#include <bcrypt.h>
#include <io.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <cstdio>

#include "motor/win/win32/falhas.h"
#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

std::optional<std::wstring> variavel(const wchar_t* nome) {
    std::wstring valor(256, L'\0');
    for (;;) {
        const DWORD n =
            ::GetEnvironmentVariableW(nome, valor.data(), static_cast<DWORD>(valor.size()));
        // An empty variable also gives 0 and counts as unset.
        if (n == 0) return std::nullopt;
        // On success n excludes the terminator, otherwise it is the size needed with it: a value
        // of 300 characters gives 301, then 300 with the larger buffer. The loop covers a value
        // that grows between the calls.
        if (n < valor.size()) {
            valor.resize(n);
            return valor;
        }
        valor.resize(n);
    }
}

// "C:\…", "\\servidor\…" or "\…" (from the current drive's root): a relative
// value is as if unset.
bool absoluto(const std::wstring& c) {
    return (c.size() >= 3 && c[1] == L':' && (c[2] == L'\\' || c[2] == L'/')) ||
           (!c.empty() && (c[0] == L'\\' || c[0] == L'/'));
}

std::optional<Caminho> pasta_da_variavel(const wchar_t* nome) {
    auto v = variavel(nome);
    if (!v || !absoluto(*v)) return std::nullopt;
    // Stops at three characters so that "C:\" keeps its separator; without it "C:" would mean the
    // drive's current folder.
    while (v->size() > 3 && (v->back() == L'\\' || v->back() == L'/'))
        v->pop_back();
    return win32::de_utf16(*v);
}

std::optional<Caminho> pasta_conhecida(REFKNOWNFOLDERID id) {
    PWSTR caminho = nullptr;
    std::optional<Caminho> r;
    // The buffer belongs to the caller even when the call fails, so it is freed on both paths;
    // CoTaskMemFree accepts null.
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &caminho))) {
        r = win32::de_utf16(caminho);
    }
    ::CoTaskMemFree(caminho);
    return r;
}

// One argument as CommandLineToArgvW and the C runtime read it back.
void citar(std::wstring& linha, const std::wstring& arg) {
    // An empty argument needs quotes, or it would vanish from the line. Backslashes alone need
    // none, as they are special only before a quote.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        linha += arg;
        return;
    }
    linha += L'"';
    for (std::size_t i = 0;; ++i) {
        std::size_t barras = 0;
        while (i < arg.size() && arg[i] == L'\\') {
            ++i;
            ++barras;
        }
        if (i == arg.size()) {
            linha.append(barras * 2, L'\\');
            break;
        }
        // Backslashes before a quote are doubled and one more escapes the quote, so \" is written
        // as \\\".
        if (arg[i] == L'"') {
            linha.append(barras * 2 + 1, L'\\');
        } else {
            linha.append(barras, L'\\');
        }
        linha += arg[i];
    }
    linha += L'"';
}

// Shared with the handler, which receives no context argument; the constructor of Interrupcoes
// creates both before it registers the handler.
HANDLE interrupcao = nullptr;
HANDLE despertar_evento = nullptr;

// Runs on a thread that Windows creates, so it only sets an event. Returning TRUE for Ctrl+C keeps
// the default handler from ending the process.
BOOL WINAPI ao_controle(DWORD tipo) {
    switch (tipo) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            ::SetEvent(interrupcao);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

// The environment variable comes first, so a user can redirect the folder; when it is unset, empty
// or relative, the system's known folder is asked. The desktop has no variable to consult.
std::optional<Caminho> pasta_usuario(PastaUsuario pasta) {
    switch (pasta) {
        case PastaUsuario::pessoal:
            if (auto v = pasta_da_variavel(L"USERPROFILE")) return v;
            return pasta_conhecida(FOLDERID_Profile);
        case PastaUsuario::configuracao:
        case PastaUsuario::dados:
        case PastaUsuario::aplicativos:
            if (auto v = pasta_da_variavel(L"APPDATA")) return v;
            return pasta_conhecida(FOLDERID_RoamingAppData);
        case PastaUsuario::cache:
        case PastaUsuario::execucao:
            if (auto v = pasta_da_variavel(L"LOCALAPPDATA")) return v;
            return pasta_conhecida(FOLDERID_LocalAppData);
        case PastaUsuario::area_de_trabalho:
            return pasta_conhecida(FOLDERID_Desktop);
    }
    return std::nullopt;
}

Resposta<Caminho> caminho_programa() {
    std::wstring nome(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = ::GetModuleFileNameW(nullptr, nome.data(), static_cast<DWORD>(nome.size()));
        if (n == 0) return win32::ultimo_erro();
        // A truncated name returns the buffer's size and not the size needed, so the buffer
        // doubles: 260, 520, 1040 and so on.
        if (n < nome.size()) {
            nome.resize(n);
            return win32::de_utf16(nome);
        }
        nome.resize(nome.size() * 2);
    }
}

Resposta<Processo> iniciar_programa(const std::vector<std::string>& argumentos) {
    if (argumentos.empty()) return ErroWindows{ERROR_INVALID_PARAMETER};
    std::wstring linha;
    for (const std::string& a : argumentos) {
        if (!linha.empty()) linha += L' ';
        citar(linha, win32::para_utf16(a));
    }
    SECURITY_ATTRIBUTES herdavel{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    // The child's three standard streams all go to NUL. The handle must be inheritable, and
    // CreateProcessW must be told to inherit, for the child to be able to use it.
    HANDLE nulo =
        ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &herdavel, OPEN_EXISTING, 0, nullptr);
    if (nulo == INVALID_HANDLE_VALUE) return win32::ultimo_erro();
    STARTUPINFOW inicio{};
    inicio.cb = sizeof inicio;
    inicio.dwFlags = STARTF_USESTDHANDLES;
    inicio.hStdInput = nulo;
    inicio.hStdOutput = nulo;
    inicio.hStdError = nulo;
    PROCESS_INFORMATION processo{};
    // CreateProcessW may write into the command line, hence the mutable buffer. With no
    // application name, the first quoted argument names the program.
    const BOOL ok = ::CreateProcessW(nullptr, linha.data(), nullptr, nullptr, TRUE,
                                     CREATE_NO_WINDOW, nullptr, nullptr, &inicio, &processo);
    // Taken before CloseHandle can replace it; it has meaning only when `ok` is false.
    const ErroWindows erro = win32::ultimo_erro();
    ::CloseHandle(nulo);
    if (!ok) return erro;
    ::CloseHandle(processo.hThread);
    // The process handle passes to the caller and stays open until aguardar_programa closes it.
    return Processo{reinterpret_cast<std::intptr_t>(processo.hProcess)};
}

// Closes the handle on every path, so it may be called once per Processo.
Resposta<int> aguardar_programa(Processo processo) {
    HANDLE h = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(processo.id));
    if (::WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0) {
        const ErroWindows erro = win32::ultimo_erro();
        ::CloseHandle(h);
        return erro;
    }
    DWORD codigo = 0;
    const BOOL ok = ::GetExitCodeProcess(h, &codigo);
    const ErroWindows erro = win32::ultimo_erro();
    ::CloseHandle(h);
    if (!ok) return erro;
    // Codes above the range of int turn negative: 0xC0000005 is returned as -1073741819.
    return static_cast<int>(codigo);
}

Resposta<void> bytes_aleatorios(std::uint8_t* dados, std::size_t n) {
    while (n > 0) {
        // The length parameter is 32 bits wide, so large requests are filled in pieces; after a
        // failure, earlier pieces stay written. A request for zero bytes succeeds without a call.
        const ULONG parte = n > 0x10000000 ? 0x10000000 : static_cast<ULONG>(n);
        const NTSTATUS s =
            ::BCryptGenRandom(nullptr, dados, parte, BCRYPT_USE_SYSTEM_PREFERRED_RNG);
        if (!BCRYPT_SUCCESS(s)) return ErroWindows{static_cast<int>(s)};
        dados += parte;
        n -= parte;
    }
    return {};
}

std::vector<std::string> argumentos_programa(int, char**) {
    int n = 0;
    LPWSTR* largos = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    std::vector<std::string> r;
    // Index 0 is the program's own name. The parameters are ignored because the wide command line
    // keeps characters that the narrow argv may lose.
    for (int i = 1; i < n; ++i)
        r.push_back(win32::de_utf16(largos[i]));
    ::LocalFree(largos);
    return r;
}

bool erro_eh_terminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

Interrupcoes::Interrupcoes() {
    // Auto-reset events: each signal ends one wait, and one sent while nobody waits is kept for
    // the next.
    interrupcao = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    despertar_evento = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(ao_controle, TRUE);
}

Interrupcoes::Aviso Interrupcoes::aguardar(std::chrono::nanoseconds espera) {
    const HANDLE eventos[2] = {interrupcao, despertar_evento};
    // Rounds down, so 1.9 ms waits 1 ms and anything below 1 ms only polls.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(espera).count();
    // If both events are set the interruption is reported first, and the wake-up is left for the
    // next call.
    switch (::WaitForMultipleObjects(2, eventos, FALSE, static_cast<DWORD>(ms))) {
        case WAIT_OBJECT_0:
            return Aviso::interromper;
        case WAIT_OBJECT_0 + 1:
            return Aviso::despertar;
        default:
            return Aviso::nada;
    }
}

void Interrupcoes::despertar() {
    ::SetEvent(despertar_evento);
}

}  // namespace motor
