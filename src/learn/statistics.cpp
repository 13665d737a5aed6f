/*
 * Builds the figures from two sources: the deck's present states give the card counts and the days
 * due, and a replay of the log gives the work done and the retention. The replay is needed because
 * a log line holds no phase, while retention depends on the phase a card had before its grade.
 */
#include "learn/statistics.h"

#include "learn/history.h"

#include <algorithm>

namespace learn {

namespace {

constexpr std::int64_t kWeekDays = 7;

void CountCard(CardCounts& counts, const CardState& state) {
    ++counts.total;
    switch (state.phase) {
    case Phase::New:
        ++counts.fresh;
        break;
    case Phase::Learning:
    case Phase::Relearning:
        ++counts.learning;
        break;
    case Phase::Review:
        // An interval of 20 days is young, one of 21 is mature.
        ++(state.scheduledDays < kMatureDays ? counts.young : counts.mature);
        break;
    }
}

void AddWork(Work& work, const Review& review) {
    ++work.reviews;
    work.answerMs += review.answerMs;
}

// A review `daysAgo` local days before today's.
void CountReview(Statistics& statistics, std::int64_t daysAgo, const Review& review,
                 const CardState& before) {
    // This bound also keeps the index below in range: 0 days ago goes to element 29, 29 days ago
    // to element 0, and 30 leaves here.
    if (daysAgo < 0 || daysAgo >= kChartDays) return;
    ++statistics.doneByDay[static_cast<std::size_t>(kChartDays - 1 - daysAgo)];
    if (daysAgo == 0) AddWork(statistics.today, review);
    if (daysAgo < kWeekDays) AddWork(statistics.week, review);
    // Grades given in learning or relearning steps count as work but stay out of retention.
    if (before.phase == Phase::Review) {
        ++statistics.retentionReviews;
        statistics.recalled += review.grade != Grade::Again;
    }
}

} // namespace

Statistics ComputeStatistics(const Deck& deck, const Scheduler& scheduler, std::string_view log, Time now) {
    const Calendar& calendar = scheduler.calendar();
    const std::int64_t today = calendar.Day(now);
    Statistics statistics;
    statistics.desiredRetention = scheduler.parameters().retention;
    for (const Card& card : deck.cards()) {
        CountCard(statistics.cards, card.state);
        if (card.state.phase == Phase::New) continue;
        // A card three days overdue gives -3, raised to 0, so it joins today's bar instead of
        // indexing before the array.
        const std::int64_t ahead = std::max<std::int64_t>(0, calendar.Day(card.state.due) - today);
        if (ahead < kChartDays) ++statistics.dueByDay[static_cast<std::size_t>(ahead)];
    }
    // The whole log is replayed and the days are filtered only in the callback, since the phase
    // before a recent review comes from the older ones.
    ReplayHistory(log, scheduler, [&](const Review& review, const CardState& before) {
        // A review later than now (the clock was set back since) is not done yet.
        if (review.time <= now && deck.Holds(review.card))
            CountReview(statistics, today - calendar.Day(review.time), review, before);
    });
    return statistics;
}

std::optional<double> TrueRetention(const Statistics& statistics) {
    // Without this, 0.0 / 0 would give a NaN; an empty result also stays distinct from a true 0 %.
    if (statistics.retentionReviews == 0) return std::nullopt;
    return static_cast<double>(statistics.recalled) / statistics.retentionReviews;
}

} // namespace learn
