// Times as the state files and the page carry them: Windows file times
// (100-ns units since 1601-01-01 UTC) and milliseconds since the Unix epoch.
#pragma once

#include <chrono>
#include <cstdint>

namespace velkora {

inline constexpr std::int64_t FILETIME_1970 = 116444736000000000;

// The page's milliseconds for a file time, truncated toward zero (negative
// before 1970).
constexpr std::int64_t ms_unix(std::int64_t filetime) {
    return (filetime - FILETIME_1970) / 10000;
}

// Now, as a file time; a clock before 1970 reads as 1970.
std::int64_t filetime_agora();

// Whole milliseconds of a duration.
constexpr std::uint64_t ms_de(std::chrono::nanoseconds d) {
    return d.count() < 0 ? 0 : static_cast<std::uint64_t>(d.count() / 1000000);
}

}  // namespace velkora
