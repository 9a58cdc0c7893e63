// One instance per session: a named mutex of the session is the lock, and a
// named pipe that only the same user may open carries the hand-overs.
#include "motor/win/instancia.h"

#include <windows.h>

#include <sddl.h>

#include <memory>
#include <utility>

#include "motor/win/erros.h"
#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

constexpr char CONFIRMACAO = 1;
constexpr DWORD ESPERA_LEITURA_MS = 5000;
constexpr DWORD ESPERA_CONEXAO_MS = 2000;

HANDLE handle(std::intptr_t h) {
    return reinterpret_cast<HANDLE>(h);
}

// Has to run before any other system call, CloseHandle included, since that call may replace the
// last error.
std::string texto_ultimo_erro() {
    return mensagem_sistema(static_cast<int>(::GetLastError()));
}

// \\.\pipe\<id>.<session>: one name per user session.
std::wstring nome_do_tubo(std::string_view identificador) {
    DWORD sessao = 0;
    ::ProcessIdToSessionId(::GetCurrentProcessId(), &sessao);
    // The identifier "abc" in session 2 gives \\.\pipe\abc.2; server and client both build the
    // name here, so they agree.
    return L"\\\\.\\pipe\\" + win32::para_utf16(identificador) + L"." + std::to_wstring(sessao);
}

// A descriptor that gives the calling user alone full access.
struct DescritorDoUsuario {
    // Allocated by the system with LocalAlloc, hence LocalFree; it must outlive the
    // CreateNamedPipeW call that reads it through the security attributes.
    PSECURITY_DESCRIPTOR descritor = nullptr;
    ~DescritorDoUsuario() {
        if (descritor != nullptr) ::LocalFree(descritor);
    }
};

bool descritor_do_usuario(DescritorDoUsuario& d) {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    // The first query has no buffer and is expected to fail; it only stores the needed size in
    // tamanho.
    DWORD tamanho = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &tamanho);
    auto dados = std::make_unique<unsigned char[]>(tamanho);
    const bool lido = ::GetTokenInformation(token, TokenUser, dados.get(), tamanho, &tamanho);
    ::CloseHandle(token);
    if (!lido) return false;
    LPWSTR sid = nullptr;
    if (!::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(dados.get())->User.Sid, &sid))
        return false;
    // "D:P" is an access list that inherits nothing, and its single entry allows (A) full access
    // (GA) to this SID; whoever is not listed is refused.
    const std::wstring sddl = L"D:P(A;;GA;;;" + std::wstring(sid) + L")";
    ::LocalFree(sid);
    return ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                  &d.descritor, nullptr) != 0;
}

// With `primeiro`, creation fails if a pipe of this name already exists, so the caller knows that
// it owns the name and has not joined another process's pipe.
HANDLE criar_tubo(const std::wstring& nome, bool primeiro) {
    DescritorDoUsuario d;
    if (!descritor_do_usuario(d)) return INVALID_HANDLE_VALUE;
    SECURITY_ATTRIBUTES atributos{sizeof(SECURITY_ATTRIBUTES), d.descritor, FALSE};
    return ::CreateNamedPipeW(
        nome.c_str(),
        PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (primeiro ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0),
        PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS,
        PIPE_UNLIMITED_INSTANCES, 4096, 65536, 0, &atributos);
}

// Waits for an overlapped call on `h` or for `acordar`; false when woken, timed
// out or failed.
bool esperar(HANDLE h, OVERLAPPED& o, HANDLE acordar, DWORD espera, DWORD& bytes) {
    const HANDLE eventos[2] = {o.hEvent, acordar};
    // A null handle would make the whole wait fail, so without `acordar` only the first event is
    // passed.
    const DWORD r = ::WaitForMultipleObjects(acordar != nullptr ? 2 : 1, eventos, FALSE, espera);
    // The cancelled call may still be using the OVERLAPPED and the buffer, which live in the
    // caller's frame; the blocking GetOverlappedResult keeps that frame alive until the system is
    // done with them.
    if (r != WAIT_OBJECT_0) {
        ::CancelIo(h);
        ::GetOverlappedResult(h, &o, &bytes, TRUE);
        return false;
    }
    return ::GetOverlappedResult(h, &o, &bytes, FALSE) != 0;
}

// One message, at most `limite` bytes; none when it is longer, late or broken.
std::optional<std::string> ler_mensagem(HANDLE tubo, std::size_t limite, HANDLE acordar) {
    std::string dados;
    char bloco[4096];
    // A message longer than the block arrives in pieces, each but the last ending in
    // ERROR_MORE_DATA: 10000 bytes take reads of 4096, 4096 and 1808, and only the third sets
    // `ok`. The time limit applies to each read, not to the whole message.
    for (;;) {
        OVERLAPPED o{};
        o.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD lidos = 0;
        if (!::ReadFile(tubo, bloco, sizeof bloco, nullptr, &o) &&
            ::GetLastError() == ERROR_IO_PENDING) {
            const HANDLE eventos[2] = {o.hEvent, acordar};
            // A cancelled read ends as an error below and so gives nullopt; one that completed
            // just before the cancel keeps its data.
            if (::WaitForMultipleObjects(2, eventos, FALSE, ESPERA_LEITURA_MS) != WAIT_OBJECT_0) {
                ::CancelIo(tubo);
            }
        }
        const bool ok = ::GetOverlappedResult(tubo, &o, &lidos, TRUE) != 0;
        const DWORD erro = ok ? ERROR_SUCCESS : ::GetLastError();
        ::CloseHandle(o.hEvent);
        if (!ok && erro != ERROR_MORE_DATA) return std::nullopt;
        dados.append(bloco, lidos);
        // Checked after each piece, so a sender that never stops can make `dados` exceed the limit
        // by one block at most.
        if (dados.size() > limite) return std::nullopt;
        if (ok) return dados;
    }
}

}  // namespace

// The source is left with -1, the mark for "no handle", so each handle is closed by one object
// only.
TravaInstancia::TravaInstancia(TravaInstancia&& outra) noexcept
    : trava_(std::exchange(outra.trava_, -1)), escuta_(std::exchange(outra.escuta_, -1)) {}

TravaInstancia::~TravaInstancia() {
    // The pipe goes before the mutex: a new instance that gets the mutex needs the pipe's name to
    // be free already.
    if (escuta_ != -1) ::CloseHandle(handle(escuta_));
    if (trava_ != -1) ::CloseHandle(handle(trava_));
}

std::variant<TravaInstancia, InstanciaOcupada, std::string> ocupar_instancia(
    std::string_view identificador) {
    const std::wstring nome_trava = L"Local\\" + win32::para_utf16(identificador) + L".trava";
    // The mutex is never acquired; its existence is the lock. The system removes it with its last
    // handle, even when the process crashes, so no stale lock remains.
    HANDLE trava = ::CreateMutexW(nullptr, FALSE, nome_trava.c_str());
    if (trava == nullptr) return texto_ultimo_erro();
    // Opening an existing mutex also succeeds, and only the last error tells it apart from a new
    // one. The extra handle must be closed, or it would keep the lock alive after the first
    // instance ends.
    if (::GetLastError() == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(trava);
        return InstanciaOcupada{};
    }
    HANDLE tubo = criar_tubo(nome_do_tubo(identificador), true);
    if (tubo == INVALID_HANDLE_VALUE) {
        const std::string erro = texto_ultimo_erro();
        ::CloseHandle(trava);
        return erro;
    }
    return TravaInstancia(reinterpret_cast<std::intptr_t>(trava),
                          reinterpret_cast<std::intptr_t>(tubo));
}

std::optional<std::string> entregar_a_instancia(std::string_view identificador,
                                                std::string_view dados) {
    const std::wstring nome = nome_do_tubo(identificador);
    HANDLE tubo = INVALID_HANDLE_VALUE;
    for (int tentativa = 0; tentativa < 2; ++tentativa) {
        tubo = ::CreateFileW(nome.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                             0, nullptr);
        // Busy means that another client is being served: wait up to two seconds for the pipe and
        // try once more. Other failures end the loop at once.
        if (tubo != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_PIPE_BUSY) break;
        ::WaitNamedPipeW(nome.c_str(), ESPERA_CONEXAO_MS);
    }
    if (tubo == INVALID_HANDLE_VALUE) return texto_ultimo_erro();
    std::optional<std::string> erro;
    DWORD modo = PIPE_READMODE_MESSAGE;
    DWORD escritos = 0;
    char resposta = 0;
    DWORD lidos = 0;
    // A client handle starts in byte mode. The data goes in a single WriteFile because each write
    // is one message, and the server takes one message per connection.
    if (!::SetNamedPipeHandleState(tubo, &modo, nullptr, nullptr) ||
        !::WriteFile(tubo, dados.data(), static_cast<DWORD>(dados.size()), &escritos, nullptr)) {
        erro = texto_ultimo_erro();
    } else if (!::ReadFile(tubo, &resposta, 1, &lidos, nullptr) || lidos != 1 ||
               resposta != CONFIRMACAO) {
        erro = "a instância em execução não respondeu";
    }
    ::CloseHandle(tubo);
    return erro;
}

ServidorInstancia::ServidorInstancia(TravaInstancia trava, std::size_t limite,
                                     std::function<bool(std::string)> ao_receber)
    : trava_(std::move(trava)), limite_(limite), ao_receber_(std::move(ao_receber)) {
    // Manual reset, so that once set it ends every later wait of the thread too. It must exist
    // before the thread starts, since atender reads it at once.
    acordar_[0] = reinterpret_cast<std::intptr_t>(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
    thread_ = std::thread([this] { atender(); });
}

ServidorInstancia::~ServidorInstancia() {
    ::SetEvent(handle(acordar_[0]));
    // The join comes before the event is closed and before trava_ is destroyed, as the thread uses
    // both until it returns. A callback still running delays it.
    thread_.join();
    ::CloseHandle(handle(acordar_[0]));
}

// Serves one client at a time on the pipe's instance that the lock holds.
void ServidorInstancia::atender() {
    HANDLE tubo = handle(trava_.escuta());
    HANDLE acordar = handle(acordar_[0]);
    for (;;) {
        OVERLAPPED o{};
        o.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
        DWORD bytes = 0;
        bool conectado = ::ConnectNamedPipe(tubo, &o) != 0;
        const DWORD erro = conectado ? ERROR_SUCCESS : ::GetLastError();
        // A client that arrived before ConnectNamedPipe was called is reported as a failure with
        // this code, yet it is connected.
        if (!conectado && erro == ERROR_PIPE_CONNECTED) conectado = true;
        if (!conectado && erro == ERROR_IO_PENDING) {
            conectado = esperar(tubo, o, acordar, INFINITE, bytes);
        }
        ::CloseHandle(o.hEvent);
        // esperar returns false for a stop and for a failure alike, so the stop event itself is
        // asked.
        if (::WaitForSingleObject(acordar, 0) == WAIT_OBJECT_0) return;
        if (conectado) {
            if (auto dados = ler_mensagem(tubo, limite_, acordar)) {
                // The callback runs on this thread, and no other client is served until it
                // returns.
                if (ao_receber_(std::move(*dados))) {
                    // The flush after the write waits until the client has read the byte, because
                    // disconnecting discards unread data. The disconnect also readies the same
                    // pipe instance for the next client.
                    DWORD escritos = 0;
                    OVERLAPPED w{};
                    w.hEvent = ::CreateEventW(nullptr, TRUE, FALSE, nullptr);
                    if (!::WriteFile(tubo, &CONFIRMACAO, 1, &escritos, &w) &&
                        ::GetLastError() == ERROR_IO_PENDING) {
                        esperar(tubo, w, acordar, ESPERA_LEITURA_MS, escritos);
                    }
                    ::CloseHandle(w.hEvent);
                    ::FlushFileBuffers(tubo);
                }
            }
        }
        ::DisconnectNamedPipe(tubo);
    }
}

}  // namespace motor
