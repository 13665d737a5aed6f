#pragma once
// Moments, and the learner's local calendar days that the scheduler counts in. The calendar is told
// the local time's offset from UTC rather than asking the system, so that tests can fix the zone.
#include <cstdint>
#include <functional>
#include <limits>

namespace learn {

// A moment: whole seconds since 1970-01-01T00:00:00Z.
using Time = std::int64_t;
inline constexpr Time kMinute = 60;
inline constexpr Time kHour = 60 * kMinute;
inline constexpr Time kDay = 24 * kHour;

// How many seconds local time is ahead of UTC at a moment.
using UtcOffset = std::function<std::int64_t(Time)>;

// Days are numbered by their local date, day 0 being 1970-01-01.
class Calendar {
  public:
    // UTC when no offset is given.
    explicit Calendar(UtcOffset offset = {});

    std::int64_t Day(Time t) const;
    // The first moment of a local day; after a clock change that skips midnight, the first moment
    // that falls on that day.
    Time StartOfDay(std::int64_t day) const;

  private:
    std::int64_t Offset(Time t) const;

    UtcOffset offset_;
    // The offset of the quarter hour asked about last. Zones change their offsets only on quarter
    // hours of UTC, and a replay asks about moment after moment of the same few minutes.
    mutable std::int64_t cachedQuarter_ = std::numeric_limits<std::int64_t>::min();
    mutable std::int64_t cachedOffset_ = 0;
    // The local day asked about last, when it had no clock change: its bounds in UTC.
    mutable Time dayStart_ = 0;
    mutable Time dayEnd_ = 0;
    mutable std::int64_t day_ = 0;
};

// Rounds toward minus infinity, as days and quarter hours before 1970 need.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

} // namespace learn
