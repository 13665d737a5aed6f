// The wall clock on Windows.
#include "platform/local_time.h"
#include "platform/win32/wide.h"

namespace platform {

std::int64_t UtcNow() {
    // FILETIME counts 100-nanosecond ticks from 1601-01-01.
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    constexpr std::int64_t kSecondsFrom1601 = 11'644'473'600;
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    const auto ticks = ULARGE_INTEGER{{now.dwLowDateTime, now.dwHighDateTime}}.QuadPart;
    return static_cast<std::int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601;
}

} // namespace platform
