/*
 * Turns computed statistics into lines of Russian text and into the data of two bar charts.
 * StatisticsText takes its chart lines from StatisticsCharts, so the text and the drawn bars share
 * the same values and day names. The helpers keep no state between calls; each builds its piece
 * from its arguments.
 */
#include "learner/statistics_text.h"

#include "learner/captions.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <numeric>

namespace learner {

using namespace learn;

namespace {

constexpr const char* kDueTitle = "к повторению в ближайшие 30 дней";
constexpr const char* kDoneTitle = "повторено за 30 дней";

// A number and its noun: "1 день", "5 дней".
std::string Counted(long long n, const char* one, const char* few, const char* many) {
    return std::to_string(n) + ' ' + PluralForm(n, one, few, many);
}

std::string Days(long long n) { return Counted(n, "день", "дня", "дней"); }

// "87,5 %", and "90 %" rather than "90,0 %".
std::string Percent(double share) {
    // Counts tenths of a percent as an integer: a share of 0.875 becomes 875, which splits into 87
    // and 5.
    const long long tenths = std::llround(share * 1000);
    std::string text = std::to_string(tenths / 10);
    if (tenths % 10 != 0) text += ',' + std::to_string(tenths % 10);
    return text + " %";
}

std::string DayAhead(int days) {
    if (days == 0) return "сегодня";
    if (days == 1) return "завтра";
    return "через " + Days(days);
}

std::string DayAgo(int days) {
    if (days == 0) return "сегодня";
    if (days == 1) return "вчера";
    return Days(days) + " назад";
}

std::string WorkText(const char* when, const Work& work) {
    return std::string(when) + ": " + Counted(work.reviews, "повторение", "повторения", "повторений") + ", " +
           WorkTimeText(work.answerMs) + '\n';
}

std::string RetentionText(const Statistics& statistics) {
    // Tested for presence, not for zero: a retention of 0 still prints as "0 %".
    const std::optional<double> retention = TrueRetention(statistics);
    return "удержание за 30 дней: " + (retention ? Percent(*retention) : std::string("нет данных")) +
           " (желаемое " + Percent(statistics.desiredRetention) + ")\n";
}

// The chart's sum, then its days with reviews from left to right.
std::string ChartText(const BarChart& chart) {
    std::string text =
        chart.title + ": " + std::to_string(std::accumulate(chart.values.begin(), chart.values.end(), 0));
    // The dash precedes only the first day printed, commas the later ones; a chart of zeros ends
    // right after its sum.
    const char* separator = " — ";
    for (std::size_t i = 0; i < chart.values.size(); ++i) {
        if (chart.values[i] == 0) continue;
        text += separator + chart.days[i] + ' ' + std::to_string(chart.values[i]);
        separator = ", ";
    }
    return text + '\n';
}

// Tries 1, 2, 5, 10, 20, 50 and so on until one reaches the largest value: 8 gives 10, 13 gives
// 20. All zeros give 1, so the top is never 0. The products are long long because a value above
// 2,000,000,000 first meets 5,000,000,000, which is then capped at INT_MAX.
int ScaleTop(const std::array<int, kChartDays>& values) {
    const int largest = *std::max_element(values.begin(), values.end());
    for (long long power = 1;; power *= 10)
        for (const long long step : {1, 2, 5})
            if (step * power >= largest) return static_cast<int>(std::min<long long>(step * power, INT_MAX));
}

// `day` names the day of the bar at an index.
BarChart Chart(const char* title, const std::array<int, kChartDays>& values, std::string (*day)(int index)) {
    BarChart chart{title, values, ScaleTop(values), {}};
    for (int i = 0; i < kChartDays; ++i)
        chart.days[static_cast<std::size_t>(i)] = day(i);
    return chart;
}

} // namespace

std::string WorkTimeText(std::int64_t ms) {
    // Rounds to whole seconds first, and minutes are then rounded from those: 59,600 ms becomes 60
    // s and prints as "1 мин". Under 500 ms gives 0 seconds, which skips the seconds branch and
    // prints as "0 мин".
    const std::int64_t seconds = (ms + 500) / 1000;
    if (seconds > 0 && seconds < 60) return std::to_string(seconds) + " с";
    const std::int64_t minutes = (seconds + 30) / 60;
    if (minutes < 60) return std::to_string(minutes) + " мин";
    std::string text = std::to_string(minutes / 60) + " ч";
    if (minutes % 60 != 0) text += ' ' + std::to_string(minutes % 60) + " мин";
    return text;
}

std::array<BarChart, 2> StatisticsCharts(const Statistics& statistics) {
    // Values are copied in index order, so doneByDay must already run from the oldest day to
    // today; its names count down to match, the last index giving 0 days ago, "сегодня".
    return {Chart(kDueTitle, statistics.dueByDay, DayAhead),
            Chart(kDoneTitle, statistics.doneByDay, [](int i) { return DayAgo(kChartDays - 1 - i); })};
}

std::string StatisticsText(const Statistics& statistics, const WeightsChoice& weights) {
    const CardCounts& cards = statistics.cards;
    std::string text =
        "новые: " + std::to_string(cards.fresh) + "\nизучаемые: " + std::to_string(cards.learning) +
        "\nмолодые: " + std::to_string(cards.young) + "\nзрелые: " + std::to_string(cards.mature) +
        "\nвсего: " + std::to_string(cards.total) + '\n';
    text += WorkText("сегодня", statistics.today);
    text += WorkText("за 7 дней", statistics.week);
    text += RetentionText(statistics);
    const std::array<BarChart, 2> charts = StatisticsCharts(statistics);
    text += ChartText(charts[0]);
    text += ChartText(charts[1]);
    return text + WeightsText(weights) + '\n';
}

// The refusal is looked at only when the learner's own weights are not in use. The result has no
// line end; StatisticsText adds it.
std::string WeightsText(const WeightsChoice& choice) {
    if (choice.own) return "свои веса";
    if (choice.refusal.empty()) return "веса по умолчанию";
    return "веса по умолчанию: свои (Weights=) не приняты, " + choice.refusal;
}

} // namespace learner
