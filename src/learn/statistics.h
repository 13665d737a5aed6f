#pragma once
// The figures of the statistics window ("Статистика"): what the learner knows of the loaded
// dictionary, the work done on it and the work to come. Days are the scheduler's calendar's local
// days, so that "today" is the same day as on the review tab.
#include "learn/deck.h"
#include "learn/fsrs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace learn {

inline constexpr int kChartDays = 30;
// A card in review whose interval is this long or longer is mature, a shorter one young.
inline constexpr int kMatureDays = 21;

struct CardCounts {
    int fresh = 0;    // never reviewed
    int learning = 0; // in a learning or relearning step
    int young = 0;
    int mature = 0;
    int total = 0;
};

struct Work {
    int reviews = 0;
    std::int64_t answerMs = 0; // the time the answers took
};

struct Statistics {
    CardCounts cards;
    Work today;
    Work week; // the last 7 days, today among them
    // The last 30 days' reviews of cards that were in the review phase when graded, and how many of
    // them were not Again: the true retention.
    int retentionReviews = 0;
    int recalled = 0;
    double desiredRetention = 0;
    std::array<int, kChartDays> dueByDay{};  // [0] today with everything overdue, [29] in 29 days
    std::array<int, kChartDays> doneByDay{}; // [0] 29 days ago, [29] today
};

// The figures at `now`: the counts and the days due from the deck's states, the work from the log's
// reviews of the dictionary's lines in either direction (a review of a line the dictionary lacks
// counts for none of them), each card's phase before a review as `scheduler` replays it. A review
// later than `now` counts nowhere.
Statistics ComputeStatistics(const Deck& deck, const Scheduler& scheduler, std::string_view log, Time now);

// The share of the reviews of cards in the review phase that were not Again; none without such reviews.
std::optional<double> TrueRetention(const Statistics& statistics);

} // namespace learn
