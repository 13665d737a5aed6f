#pragma once
// The system's time zone and wall clock, for the learner's calendar days.
#include <cstdint>

namespace platform {

// How many seconds the system's local time is ahead of UTC at a moment (seconds since 1970 UTC).
std::int64_t LocalUtcOffset(std::int64_t utcSeconds);

// The wall clock: whole seconds since 1970-01-01T00:00:00Z, now. Unlike TickCount it follows the
// system's clock when that is set.
std::int64_t UtcNow();

} // namespace platform
