#include "learn/captions.h"

#include <algorithm>
#include <cmath>

namespace learn {

namespace {

// One decimal, after a comma as Russian writes it.
std::string Tenths(double value) {
    const long long tenths = std::llround(value * 10);
    return std::to_string(tenths / 10) + ',' + std::to_string(tenths % 10);
}

} // namespace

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
    const long long days = whole(kDay);
    if (days < 30) return std::to_string(days) + " дн";
    if (days < 365) return Tenths(static_cast<double>(days) / 30) + " мес";
    return Tenths(static_cast<double>(days) / 365) + " г";
}

std::array<std::string, 3> CountTexts(const Counts& counts) {
    return {"новые: " + std::to_string(counts.fresh), "изучаемые: " + std::to_string(counts.learning),
            "к повторению: " + std::to_string(counts.due)};
}

} // namespace learn
