// The time conversion both platforms share: plain arithmetic, no system call.
#include <cstdint>

#include "motor/win/win.h"

namespace motor {
namespace {

constexpr std::uint64_t EPOCA_FILETIME = 116444736000000000ull;
constexpr std::int64_t POR_SEGUNDO = 10000000;

}  // namespace

FileTime para_filetime(timespec t) {
    // Unsigned arithmetic wraps exactly as the signed formula would.
    return static_cast<std::uint64_t>(t.tv_sec) * static_cast<std::uint64_t>(POR_SEGUNDO) +
           static_cast<std::uint64_t>(t.tv_nsec / 100) + EPOCA_FILETIME;
}

timespec de_filetime(FileTime t) {
    const auto desde_1970 = static_cast<std::int64_t>(t - EPOCA_FILETIME);
    std::int64_t segundos = desde_1970 / POR_SEGUNDO;
    std::int64_t resto = desde_1970 % POR_SEGUNDO;
    if (resto < 0) {
        segundos -= 1;
        resto += POR_SEGUNDO;
    }
    return {static_cast<std::time_t>(segundos), static_cast<long>(resto * 100)};
}

}  // namespace motor
