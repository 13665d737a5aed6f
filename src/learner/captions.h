#pragma once
// The review tab's texts: the grades, the intervals on the grade buttons, the counts, and when the next
// card comes.
#include "learn/calendar.h"
#include "learn/fsrs.h"
#include "learn/review_order.h"

#include <array>
#include <cstdint>
#include <string>

namespace learner {

using learn::Grade;
using learn::Time;
using learn::Counts;

// The Russian form of a word after a number: 1 день, 2 дня, 5 дней, 11 дней, 21 день.
const char* PluralForm(long long n, const char* one, const char* few, const char* many);
// "снова", "трудно", "хорошо", "легко"
std::string GradeCaption(Grade grade);
// A span of time in Russian: minutes under an hour ("10 мин"), hours under a day ("3 ч"), days under a
// month ("5 дн"), months of 30 days with one decimal under a year of 365 days ("1,5 мес"), then years
// with one decimal ("2,1 г").
std::string IntervalText(Time seconds);
// "новые: N", "изучаемые: L", "к повторению: R"
std::array<std::string, 3> CountTexts(const Counts& counts);
// "новые: N, изучаемые: L, к повторению: R"
std::string CountsText(const Counts& counts);
// When the next card comes, in the learner's local time (`offset` of UTC at a moment): "в 14:05" today,
// "завтра" when tomorrow begins, "завтра в 00:07", or the date. A moment the calendar cannot write
// (past the year 9999, before 1970) is told as such rather than raised.
using UtcOffset = std::int64_t (*)(std::int64_t utcSeconds);
std::string NextCardText(Time later, Time now, const learn::Calendar& calendar, UtcOffset offset);

} // namespace learner
