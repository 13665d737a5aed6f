#pragma once
// The review log as the CSV that the FSRS optimizer reads ("экспорт истории"), so that a learner can
// fit weights of their own to it.
#include "learn/card_key.h"
#include "learn/fsrs.h"
#include "learn/review_log.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace learn {

inline constexpr std::string_view kOptimizerHeader =
    "card_id,review_time,review_rating,review_state,review_duration\n";

// Every review of the log, one line each in the log's order after the header: the card's number (CardId), the
// time in milliseconds since 1970 (UTC), the grade 1 to 4, the card's phase before the review as the
// optimizer numbers it (0 new, 1 learning, 2 review, 3 relearning; `scheduler` replays it) and the time
// taken to answer in milliseconds. Lines of the log that do not read as reviews are left out.
std::string ExportForOptimizer(std::string_view log, const Scheduler& scheduler);

} // namespace learn
