#include "erro_sistema.h"

#include <cstring>

std::string texto_erro_sistema(int e) {
    char buf[256];
    // GNU strerror_r: the message may live in buf or in static storage.
    const char* texto = strerror_r(e, buf, sizeof buf);
    return std::string(texto) + " (os error " + std::to_string(e) + ")";
}
