/*
 * Turns counts, grades, spans and moments into short Russian phrases, keeping no state between
 * calls. Spans are rounded to a unit before the unit is settled. Moments are shifted to local time
 * and cut out of the text FormatTime writes.
 */
#include "learner/captions.h"

#include "learn/review_log.h"

#include <algorithm>
#include <cmath>

namespace learner {

using learn::kDay;
using learn::kHour;
using learn::kMinute;

namespace {

// One decimal, after a comma as Russian writes it.
std::string Tenths(double value) {
    // Rounding to whole tenths first lets the carry reach the units: 1.96 becomes 20 and reads
    // "2,0".
    const long long tenths = std::llround(value * 10);
    return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10);
}

} // namespace

const char* PluralForm(long long n, const char* one, const char* few, const char* many) {
    // The last two digits are tested before the last one: 111 leaves 11 and takes `many`, though
    // it ends in 1, while 21 passes on to `one`.
    const long long tens = n % 100, units = n % 10;
    if (tens >= 11 && tens <= 14) return many;
    if (units == 1) return one;
    if (units >= 2 && units <= 4) return few;
    return many;
}

std::string GradeCaption(Grade grade) {
    switch (grade) {
    case Grade::Again:
        return "снова";
    case Grade::Hard:
        return "трудно";
    case Grade::Good:
        return "хорошо";
    case Grade::Easy:
        return "легко";
    }
    return {};
}

std::string IntervalText(Time seconds) {
    const auto whole = [&](Time unit) {
        return std::llround(static_cast<double>(seconds) / static_cast<double>(unit));
    };
    // Each unit is chosen by the rounded number, so that 59.7 minutes read "1 ч" and not "60 мин".
    if (const long long minutes = whole(kMinute); minutes < 60)
        return std::to_string(std::max(1LL, minutes)) + " мин";
    if (const long long hours = whole(kHour); hours < 24) return std::to_string(hours) + " ч";
    // 84600 seconds are 23.5 hours, which round to 24, so they arrive here and read "1 дн".
    const long long days = whole(kDay);
    if (days < 30) return std::to_string(days) + " дн";
    // Months and years are worked out from the rounded days: 45 days read "1,5 мес", 364 days
    // "12,1 мес" and 365 days "1,0 г".
    if (days < 365) return Tenths(static_cast<double>(days) / 30) + " мес";
    return Tenths(static_cast<double>(days) / 365) + " г";
}

std::array<std::string, 3> CountTexts(const Counts& counts) {
    return {"новые: " + std::to_string(counts.fresh), "изучаемые: " + std::to_string(counts.learning),
            "к повторению: " + std::to_string(counts.due)};
}

std::string CountsText(const Counts& counts) {
    const std::array<std::string, 3> texts = CountTexts(counts);
    return texts[0] + ", " + texts[1] + ", " + texts[2];
}

std::string NextCardText(Time later, Time now, const learn::Calendar& calendar, UtcOffset offset) {
    // 9999-12-31T23:59:59Z, the last moment the log's calendar writes.
    constexpr Time kLastWritable = 253402300799;
    // The offset is the one in force at `later`, not at `now`, so a clock change in between is
    // counted. FormatTime then writes the shifted moment as the local clock would show it.
    const Time local = later + offset(later);
    // FormatTime raises past the year 9999, so the local moment is tested before it is formatted.
    if (local > kLastWritable) return "следующее слово не раньше 9999 года";
    if (local < 0) return "следующее слово раньше 1970 года";
    const std::string text = learn::FormatTime(local); // ISO 8601
    // In "2026-12-16T04:47:02Z" the five characters from 11 are "04:47"; the pieces at 8, 5 and 0
    // below give "16.12.2026".
    const std::string clock = "в " + text.substr(11, 5);
    const std::int64_t day = calendar.Day(later);
    if (day == calendar.Day(now)) return "следующее слово " + clock;
    std::string when = day == calendar.Day(now) + 1
                           ? "завтра"
                           : text.substr(8, 2) + "." + text.substr(5, 2) + "." + text.substr(0, 4);
    // NextCard gives reviews and new cards the start of a day, which needs no clock; a learning
    // step at another moment gets one.
    if (later != calendar.StartOfDay(day)) when += " " + clock;
    return "следующее слово " + when;
}

} // namespace learner
