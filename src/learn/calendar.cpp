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

std::int64_t Calendar::Day(Time t) const {
    if (!offset_) return FloorDiv(t, kDay);
    if (t >= dayStart_ && t < dayEnd_) return day_;
    const std::int64_t offset = Offset(t);
    const std::int64_t day = FloorDiv(t + offset, kDay);
    // A day whose two ends have the offset of this moment had no clock change (zones change theirs
    // months apart): its moments need not ask again.
    const Time start = day * kDay - offset;
    if (Offset(start) == offset && Offset(start + kDay - 1) == offset) {
        dayStart_ = start;
        dayEnd_ = start + kDay;
        day_ = day;
    }
    return day;
}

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
