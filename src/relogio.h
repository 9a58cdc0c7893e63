// The wall clock as the stored records count time.
#pragma once

#include <cstdint>

#include "motor/tipos.h"

// Now, as a FILETIME at the clock's full precision.
motor::FileTime agora_filetime();
// Whole milliseconds since 1970-01-01 UTC, the remainder dropped; 0 for a time
// before 1970.
std::int64_t ms_desde_1970(motor::FileTime t);
std::int64_t agora_ms();
