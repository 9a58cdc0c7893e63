/*
 * Reads the realtime clock as a FILETIME and turns such times into Unix milliseconds.
 */
#include "relogio.h"

#include <ctime>

#include "motor/win.h"

namespace {

constexpr std::int64_t EPOCA_1970 = 116444736000000000;

}  // namespace

motor::FileTime agora_filetime() {
    std::timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return motor::para_filetime(t);
}

std::int64_t ms_desde_1970(motor::FileTime t) {
    const auto assinado = static_cast<std::int64_t>(t);
    if (assinado <= EPOCA_1970) return 0;
    // 10000 ticks of 100 ns make a millisecond, so 25000 ticks past 1970 give 2.
    return (assinado - EPOCA_1970) / 10000;
}

std::int64_t agora_ms() {
    return ms_desde_1970(agora_filetime());
}
