// The statistics window's figures, text and charts, on the set clock, from cards and a log made up
// for them.
#include "learn/review_log.h"
#include "learn/statistics.h"
#include "learner/statistics_text.h"
#include "learn_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using learn::Grade;
using learn::kDay;
using learn::kHour;
using learn::kMinute;
using learn::Phase;
using learn::Time;
using learn_clock::kNow;
using learn_clock::MakeDeck;
using learn_clock::kToday;
using learn_clock::kTomorrow;
using learn_clock::Zone;

// Built once, at the first call, and shared by the tests that follow; the const reference keeps a
// test from changing it for the next one.
const learn::Scheduler& InZone() {
    static const learn::Scheduler scheduler({}, Zone());
    return scheduler;
}

const learn::Scheduler& InUtc() {
    static const learn::Scheduler scheduler;
    return scheduler;
}

// Writes the state straight into the card instead of grading it there, so a test picks phase, due
// time and interval independently. Other fields keep what MakeDeck gave them.
void Set(learn::Deck& deck, std::size_t card, Phase phase, Time due, int scheduledDays = 0) {
    deck[card].state.phase = phase;
    deck[card].state.due = due;
    deck[card].state.scheduledDays = scheduledDays;
}

// Each card sits on one side of a limit. Relearning counts as learning, intervals of 20 and 3 days
// are young, and 21, 100 and 100 are mature. New cards add to the total but to no day of the
// chart.
TEST(Statistics, CardCountsAndTheDaysTheyFallDue) {
    learn::Deck deck = MakeDeck(9); // cards 0 and 1 new
    Set(deck, 2, Phase::Learning, kNow + 5 * kMinute);
    Set(deck, 3, Phase::Relearning, kNow - kHour);
    Set(deck, 4, Phase::Review, kNow - 2 * kDay, 20);
    // The last second of today, so it must still land in day 0, with the smallest interval that
    // counts as mature.
    Set(deck, 5, Phase::Review, kTomorrow - 1, 21);
    Set(deck, 6, Phase::Review, kTomorrow + 30 * kMinute, 3); // 00:30 tomorrow, 21:30 today in UTC
    Set(deck, 7, Phase::Review, kToday + 29 * kDay + kHour, 100);
    Set(deck, 8, Phase::Review, kToday + 30 * kDay, 100); // past the chart
    const learn::Statistics statistics = learn::ComputeStatistics(deck, InZone(), "", kNow);
    const learn::CardCounts& cards = statistics.cards;
    EXPECT_EQ(cards.fresh, 2);
    EXPECT_EQ(cards.learning, 2);
    EXPECT_EQ(cards.young, 2) << "an interval under 21 days";
    EXPECT_EQ(cards.mature, 3);
    EXPECT_EQ(cards.total, 9);
    // Index 0 is today and takes in what is overdue: cards 2, 3, 4 and 5 make four. Card 8, due at
    // the midnight 30 days on, is one past the last index, 29, and is dropped from the chart
    // though not from the total.
    std::array<int, learn::kChartDays> due{};
    due[0] = 4; // overdue and later today
    due[1] = 1;
    due[29] = 1;
    EXPECT_EQ(statistics.dueByDay, due);
    // With an empty log there is nothing to divide by, so the true retention is absent rather than
    // zero, while the desired one comes from the scheduler and is there regardless.
    EXPECT_EQ(statistics.doneByDay, (std::array<int, learn::kChartDays>{}));
    EXPECT_EQ(learn::TrueRetention(statistics), std::nullopt);
    EXPECT_EQ(statistics.desiredRetention, 0.90);

    // The same deck and moment with other day borders: card 6 moves from tomorrow to today,
    // turning 4 and 1 into 5 and 0.
    const learn::Statistics utc = learn::ComputeStatistics(deck, InUtc(), "", kNow);
    EXPECT_EQ(utc.dueByDay[0], 5);
    EXPECT_EQ(utc.dueByDay[1], 0);
}

// Uses the program's own header and formatter, so the text follows any change of the log's format.
// Reviews are written in the order given, without sorting.
std::string Log(const std::vector<learn::Review>& reviews) {
    std::string log(learn::kLogHeader);
    for (const learn::Review& review : reviews)
        log += learn::FormatReview(review);
    return log;
}

// A month and more of four words, with a lapse, a review past the zone's midnight that is still the
// day before in UTC, a line the dictionary lacks, a line the reader skips and a review yet to come.
const std::string& MadeUpLog() {
    // An entry holds a time, a grade, an answer time and the word, but no phase. The phases in the
    // remarks follow from the earlier reviews of the same word, so moving, removing or regrading
    // an entry can change the retention expected below.
    static const std::string log =
        Log({
            {kToday - 40 * kDay + kHour, Grade::Good, 5000, "кот = cat"},                   // new
            {kToday - 40 * kDay + kHour + 10 * kMinute, Grade::Good, 4000, "кот = cat"},    // learning
            {kToday - 20 * kDay + 2 * kHour, Grade::Good, 3000, "кот = cat"},               // review
            {kToday - 3 * kDay + 2 * kHour, Grade::Again, 6000, "кот = cat"},               // review: a lapse
            {kToday - 3 * kDay + 2 * kHour + 10 * kMinute, Grade::Good, 2000, "кот = cat"}, // relearning
            {kToday - 10 * kMinute, Grade::Easy, 7000, "дом = house"},                      // new, 23:50
            {kToday + 30 * kMinute, Grade::Good, 8000, "вода = water"},                     // new, 00:30
            {kToday + 40 * kMinute, Grade::Good, 9000, "гора = mountain"}, // not in the dictionary
            {kNow - kHour, Grade::Hard, 1500, "дом = house"},              // review
            {kNow + kHour, Grade::Good, 1000, "вода = water"},             // to come
        }) +
        "not a review\n";
    return log;
}

TEST(Statistics, TheWorkDoneFromTheLog) {
    learn::Deck deck(std::vector<std::string>{"кот = cat", "дом = house", "вода = water", "лес = forest"});
    const learn::Statistics statistics = learn::ComputeStatistics(deck, InZone(), MadeUpLog(), kNow);
    // The reviews of "вода" at 00:30 and of "дом" an hour ago: 8000 + 1500 = 9500 ms. The 9000 ms
    // of the word outside the dictionary and the 1000 ms of the review to come stay out.
    EXPECT_EQ(statistics.today.reviews, 2);
    EXPECT_EQ(statistics.today.answerMs, 9500);
    EXPECT_EQ(statistics.week.reviews, 5);
    EXPECT_EQ(statistics.week.answerMs, 6000 + 2000 + 7000 + 8000 + 1500);
    // Graded in the review phase within 30 days: Good, Again and Hard; the relearning step's Good is
    // not among them, nor the first review of "дом" with Easy.
    EXPECT_EQ(statistics.retentionReviews, 3);
    // Again is the one grade here that counts as forgotten; Hard counts as recalled, which gives 2
    // of 3.
    EXPECT_EQ(statistics.recalled, 2);
    EXPECT_DOUBLE_EQ(*learn::TrueRetention(statistics), 2.0 / 3);
    // This chart runs the other way from the due one: index 29 is today and 29 - n is n days ago.
    // The two reviews of 40 days ago would fall before index 0 and are left out.
    std::array<int, learn::kChartDays> done{};
    done[29 - 20] = 1;
    done[29 - 3] = 2;
    done[29 - 1] = 1;
    done[29] = 2;
    EXPECT_EQ(statistics.doneByDay, done);

    // In UTC the review at 00:30 in the zone was yesterday's.
    const learn::Statistics utc = learn::ComputeStatistics(deck, InUtc(), MadeUpLog(), kNow);
    // Yesterday in UTC then holds both 23:50 and 00:30 of the zone. The lapse at 02:00 also slips
    // back a day, to four days ago, but stays within the week, so that count remains 5.
    EXPECT_EQ(utc.today.reviews, 1);
    EXPECT_EQ(utc.doneByDay[28], 2);
    EXPECT_EQ(utc.week.reviews, 5);
}

// Filled in by hand, so the text and chart tests depend neither on the scheduler nor on a log.
learn::Statistics Example() {
    learn::Statistics statistics;
    statistics.cards = {12, 3, 40, 5, 60};
    statistics.today = {25, 4 * 60'000};
    // That is 20 min 40 s, which the text must round up to 21 minutes; cutting off the seconds
    // would give 20.
    statistics.week = {130, 21 * 60'000 - 20'000};
    // 7 of 8 is 87.5 %, a figure that needs its decimal place.
    statistics.retentionReviews = 8;
    statistics.recalled = 7;
    statistics.desiredRetention = 0.9;
    // The first pair names the type that the bare braces after it take; without it the list would
    // have no type to deduce. The days 1, 2, 5, 21 and 22 call for different Russian wordings.
    for (const auto& [day, count] : {std::pair{0, 5}, {1, 3}, {2, 1}, {5, 2}, {21, 4}, {22, 1}})
        statistics.dueByDay[static_cast<std::size_t>(day)] = count;
    for (const auto& [day, count] : {std::pair{0, 11}, {28, 1}, {29, 25}})
        statistics.doneByDay[static_cast<std::size_t>(day)] = count;
    return statistics;
}

// Compares the whole text, so order, punctuation and line ends count too. Days with a zero are
// left out of the lists, and the figure before the dash is the sum of the days: 5 + 3 + 1 + 2 + 4
// + 1 = 16.
TEST(StatisticsText, EveryFigureOneLineEach) {
    EXPECT_EQ(learner::StatisticsText(Example(), {}),
              "новые: 12\n"
              "изучаемые: 3\n"
              "молодые: 40\n"
              "зрелые: 5\n"
              "всего: 60\n"
              "сегодня: 25 повторений, 4 мин\n"
              "за 7 дней: 130 повторений, 21 мин\n"
              "удержание за 30 дней: 87,5 % (желаемое 90 %)\n"
              "к повторению в ближайшие 30 дней: 16 — сегодня 5, завтра 3, через 2 дня 1, через 5 дней 2, "
              "через 21 день 4, через 22 дня 1\n"
              "повторено за 30 дней: 37 — 29 дней назад 11, вчера 1, сегодня 25\n"
              "веса по умолчанию\n");
}

TEST(StatisticsText, NumbersAndTheirWords) {
    struct Case {
        int reviews;
        const char* words;
    };
    // The Russian noun follows the last digit, except that 11 to 14 take the plural of 5: hence 21
    // and 1001 go with 1, and 22 with 2, but 11, 14 and 111 with 5.
    const Case cases[] = {{0, "0 повторений"},     {1, "1 повторение"},      {2, "2 повторения"},
                          {4, "4 повторения"},     {5, "5 повторений"},      {11, "11 повторений"},
                          {14, "14 повторений"},   {21, "21 повторение"},    {22, "22 повторения"},
                          {111, "111 повторений"}, {1001, "1001 повторение"}};
    for (const Case& c : cases) {
        learn::Statistics statistics;
        statistics.today.reviews = c.reviews;
        // The line ends on both sides make the search match a whole line, so "1 повторение" cannot
        // be found inside a longer number or word.
        const std::string line = std::string("\nсегодня: ") + c.words + ", 0 мин\n";
        EXPECT_NE(learner::StatisticsText(statistics, {}).find(line), std::string::npos) << c.words;
    }
    // The decimal is written with a comma and dropped when it is zero. No reviews are set, so the
    // text must say there are no data instead of showing 0 %.
    const std::pair<double, const char*> retentions[] = {
        {0.95, "(желаемое 95 %)"}, {0.905, "(желаемое 90,5 %)"}, {0.7, "(желаемое 70 %)"}};
    for (const auto& [desired, text] : retentions) {
        learn::Statistics statistics;
        statistics.desiredRetention = desired;
        EXPECT_NE(learner::StatisticsText(statistics, {})
                      .find(std::string("удержание за 30 дней: нет данных ") + text),
                  std::string::npos)
            << text;
    }
}

TEST(StatisticsText, TimeOfWork) {
    // Rounding can carry into the next unit: 59,499 ms is 59 s, but 59,500 ms rounds to 60 s and
    // reads as 1 min, and 3,570,000 ms is 59.5 min and reads as 1 h. Zero minutes after hours are
    // dropped, and hours do not turn into days at 25.
    const std::pair<std::int64_t, const char*> cases[] = {{0, "0 мин"},       {400, "0 мин"},
                                                          {500, "1 с"},       {40'000, "40 с"},
                                                          {59'499, "59 с"},   {59'500, "1 мин"},
                                                          {89'000, "1 мин"},  {21 * 60'000, "21 мин"},
                                                          {3'570'000, "1 ч"}, {65 * 60'000, "1 ч 5 мин"},
                                                          {7'200'000, "2 ч"}, {25 * 3'600'000LL, "25 ч"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(learner::WorkTimeText(ms), text) << ms;
}

TEST(StatisticsCharts, BarsDaysAndScale) {
    // The order is part of the contract: what is due comes first, what is done second.
    const std::array<learner::BarChart, 2> charts = learner::StatisticsCharts(Example());
    const learner::BarChart& due = charts[0];
    const learner::BarChart& done = charts[1];
    EXPECT_EQ(due.title, "к повторению в ближайшие 30 дней");
    EXPECT_EQ(due.values, Example().dueByDay);
    EXPECT_EQ(due.top, 5);
    EXPECT_EQ(due.days[0], "сегодня");
    EXPECT_EQ(due.days[1], "завтра");
    EXPECT_EQ(due.days[29], "через 29 дней");
    EXPECT_EQ(done.title, "повторено за 30 дней");
    EXPECT_EQ(done.values, Example().doneByDay);
    EXPECT_EQ(done.top, 50);
    EXPECT_EQ(done.days[0], "29 дней назад");
    EXPECT_EQ(done.days[27], "2 дня назад");
    EXPECT_EQ(done.days[28], "вчера");
    EXPECT_EQ(done.days[29], "сегодня");

    // The top of the scale is the nearest 1, 2 or 5 times a power of ten that is not below the
    // largest bar: 3 gives 5, 120 gives 200, 501 gives 1000. An empty chart still gets 1, so bar
    // heights are not divided by zero.
    const std::pair<int, int> tops[] = {{0, 1},   {1, 1},   {2, 2},     {3, 5},     {7, 10},
                                        {10, 10}, {11, 20}, {120, 200}, {501, 1000}};
    for (const auto& [largest, top] : tops) {
        learn::Statistics statistics;
        statistics.dueByDay[17] = largest;
        EXPECT_EQ(learner::StatisticsCharts(statistics)[0].top, top) << largest;
    }
}

} // namespace
