#pragma once
// The review tab's texts that the core makes: the grades, the intervals on the grade buttons, and the
// counts.
#include "learn/calendar.h"
#include "learn/fsrs.h"
#include "learn/review_order.h"

#include <array>
#include <string>

namespace learn {

// "снова", "трудно", "хорошо", "легко"
std::string GradeCaption(Grade grade);
// A span of time in Russian: minutes under an hour ("10 мин"), hours under a day ("3 ч"), days under a
// month ("5 дн"), months of 30 days with one decimal under a year of 365 days ("1,5 мес"), then years
// with one decimal ("2,1 г").
std::string IntervalText(Time seconds);
// "новые: N", "изучаемые: L", "к повторению: R"
std::array<std::string, 3> CountTexts(const Counts& counts);

} // namespace learn
