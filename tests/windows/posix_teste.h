// The few POSIX calls the tests' fixtures make, for the Windows build of the
// tests only (force-included by tests/windows.cmake): environment variables
// through the C runtime (which keeps the process's environment in step), and
// private temporary folders where "/tmp" names \tmp on the current drive.
#pragma once

#include <direct.h>
#include <io.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

inline int setenv(const char* nome, const char* valor, int substituir) {
    if (substituir == 0 && std::getenv(nome) != nullptr) return 0;
    return _putenv_s(nome, valor) == 0 ? 0 : -1;
}

inline int unsetenv(const char* nome) {
    return _putenv_s(nome, "") == 0 ? 0 : -1;
}

inline char* mkdtemp(char* modelo) {
    if (std::strncmp(modelo, "/tmp/", 5) == 0) _mkdir("/tmp");
    const std::size_t n = std::strlen(modelo);
    for (int tentativa = 0; tentativa < 100; ++tentativa) {
        for (std::size_t i = n; i > 0 && n - i < 6; --i)
            modelo[i - 1] = 'X';
        if (_mktemp_s(modelo, n + 1) != 0) return nullptr;
        if (_mkdir(modelo) == 0) return modelo;
        if (errno != EEXIST) return nullptr;
    }
    return nullptr;
}
