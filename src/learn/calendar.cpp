#include "learn/calendar.h"

#include <utility>

namespace learn {

namespace {
constexpr Time kQuarter = 15 * kMinute;
// Local midnight lies within this of UTC midnight in every zone, daylight saving included.
constexpr Time kWidestOffset = 26 * kHour;
} // namespace

Calendar::Calendar(UtcOffset offset) : offset_(std::move(offset)) {}

std::int64_t Calendar::Offset(Time t) const {
    if (!offset_) return 0;
    const std::int64_t quarter = FloorDiv(t, kQuarter);
    if (quarter != cachedQuarter_) {
        cachedOffset_ = offset_(t);
        cachedQuarter_ = quarter;
    }
    return cachedOffset_;
}

std::int64_t Calendar::Day(Time t) const { return FloorDiv(t + Offset(t), kDay); }

Time Calendar::StartOfDay(std::int64_t day) const {
    const Time midnight = day * kDay;
    // Nearly always local midnight itself, at the offset of that moment.
    const Time guess = midnight - Offset(midnight);
    if (Day(guess) >= day && Day(guess - 1) < day) return guess;
    // Around a clock change: the first moment whose day is not before it.
    Time before = midnight - kWidestOffset, after = midnight + kWidestOffset;
    while (after - before > 1) {
        const Time middle = before + (after - before) / 2;
        (Day(middle) >= day ? after : before) = middle;
    }
    return after;
}

} // namespace learn
