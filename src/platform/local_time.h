#pragma once
// The system's time zone, for the learner's calendar days.
#include <cstdint>

namespace platform {

// How many seconds the system's local time is ahead of UTC at a moment (seconds since 1970 UTC).
std::int64_t LocalUtcOffset(std::int64_t utcSeconds);

} // namespace platform
