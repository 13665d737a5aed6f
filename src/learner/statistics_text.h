#pragma once
// The statistics window's words and pictures: its figures as Russian text, one line each, which
// screen readers read and a text view of the window shows, and the data of its two bar charts, which
// the drawing layer draws.
#include "learn/statistics.h"
#include "learn/weights_entry.h"

#include <array>
#include <cstdint>
#include <string>

namespace learner {

using learn::kChartDays;
using learn::Statistics;
using learn::WeightsChoice;

// Which weights are in use: "веса по умолчанию", "свои веса", or the defaults with the reason the
// learner's were refused.
std::string WeightsText(const WeightsChoice& choice);


// "новые: 12", "изучаемые: 3", "молодые: 40", "зрелые: 5", "всего: 60",
// "сегодня: 25 повторений, 4 мин", "за 7 дней: 130 повторений, 21 мин",
// "удержание за 30 дней: 87,5 % (желаемое 90 %)", each chart's days that have reviews
// ("к повторению в ближайшие 30 дней: 8 — сегодня 5, через 3 дня 3"), and which weights are in use;
// lines end in "\n".
std::string StatisticsText(const Statistics& statistics, const WeightsChoice& weights);

struct BarChart {
    std::string title;
    std::array<int, kChartDays> values{}; // the bars from left to right
    // The scale's top: the largest value rounded up to 1, 2 or 5 times a power of ten.
    int top = 1;
    // Each bar's day: "сегодня", "завтра", "через 2 дня"; "вчера", "2 дня назад".
    std::array<std::string, kChartDays> days;
};

// The reviews due on each of the next 30 days, today first; then those done on each of the last 30,
// today last.
std::array<BarChart, 2> StatisticsCharts(const Statistics& statistics);

// A duration of work: "40 с" under a minute, "21 мин" under an hour, then "1 ч 5 мин".
std::string WorkTimeText(std::int64_t ms);

} // namespace learner
