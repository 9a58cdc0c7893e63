/*
 * Shifts the system clock's time since 1970 to the 1601 epoch, in whole 100-ns ticks.
 */
#include "tempo.h"

#include <algorithm>

namespace velkora {

std::int64_t filetime_agora() {
    const auto desde_1970 = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    return FILETIME_1970 + std::max<std::int64_t>(0, desde_1970.count() / 100);
}

}  // namespace velkora
