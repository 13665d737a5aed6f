// The local time's offset from UTC on Windows, by the zone's rules for that moment's year.
#include "platform/local_time.h"
#include "platform/win32/wide.h"

namespace platform {

namespace {

// FILETIME counts 100-nanosecond ticks from 1601-01-01.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kSecondsFrom1601 = 11'644'473'600;

std::int64_t Ticks(const SYSTEMTIME& time) {
    FILETIME file{};
    SystemTimeToFileTime(&time, &file);
    return static_cast<std::int64_t>(ULARGE_INTEGER{{file.dwLowDateTime, file.dwHighDateTime}}.QuadPart);
}

} // namespace

std::int64_t LocalUtcOffset(std::int64_t utcSeconds) {
    ULARGE_INTEGER ticks{};
    ticks.QuadPart = static_cast<ULONGLONG>((utcSeconds + kSecondsFrom1601) * kTicksPerSecond);
    const FILETIME file{ticks.LowPart, ticks.HighPart};
    SYSTEMTIME utc{}, local{};
    if (!FileTimeToSystemTime(&file, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local))
        return 0;
    return (Ticks(local) - Ticks(utc)) / kTicksPerSecond;
}

} // namespace platform
