/*
 * Turns console control events into something a thread can wait for, and reads the command line
 * and whether stderr is a terminal. The handler, which Windows runs on a thread of its own, sets
 * one of two auto-reset events shared at file scope. aguardar sleeps on both and returns true for
 * the interruption alone, so acordar or a timeout ends it with false. The events live from the
 * constructor of Interrupcoes to its destructor.
 */
#include "motor/win/console.h"

#include <windows.h>

#include <io.h>
#include <shellapi.h>

#include <atomic>
#include <cstdio>

#include "motor/win/win32/utf16.h"

namespace motor {
namespace {

HANDLE interrupcao = nullptr;
HANDLE despertar = nullptr;

BOOL WINAPI ao_sinal(DWORD tipo) {
    switch (tipo) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            ::SetEvent(interrupcao);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

std::vector<std::string> argumentos_programa(int, char**) {
    int n = 0;
    LPWSTR* largos = ::CommandLineToArgvW(::GetCommandLineW(), &n);
    std::vector<std::string> r;
    for (int i = 1; i < n; ++i)
        r.push_back(win32::de_utf16(largos[i]));
    ::LocalFree(largos);
    return r;
}

bool erro_e_terminal() {
    return ::_isatty(::_fileno(stderr)) != 0;
}

Interrupcoes::Interrupcoes() {
    interrupcao = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    despertar = ::CreateEventW(nullptr, FALSE, FALSE, nullptr);
    ::SetConsoleCtrlHandler(ao_sinal, TRUE);
}

Interrupcoes::~Interrupcoes() {
    ::SetConsoleCtrlHandler(ao_sinal, FALSE);
    ::CloseHandle(interrupcao);
    ::CloseHandle(despertar);
}

bool Interrupcoes::aguardar(std::chrono::nanoseconds espera) {
    const HANDLE eventos[2] = {interrupcao, despertar};
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(espera).count();
    // When both events are set the lower index wins, and the wake-up stays set for the next call.
    return ::WaitForMultipleObjects(2, eventos, FALSE, static_cast<DWORD>(ms)) == WAIT_OBJECT_0;
}

void Interrupcoes::acordar() {
    ::SetEvent(despertar);
}

}  // namespace motor
