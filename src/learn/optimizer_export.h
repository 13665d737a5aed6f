#pragma once
// The review log as the CSV that the FSRS optimizer reads ("экспорт истории"), so that a learner can
// fit weights of their own to it.
#include "learn/fsrs.h"
#include "learn/review_log.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace learn {

inline constexpr std::string_view kOptimizerHeader =
    "card_id,review_time,review_rating,review_state,review_duration\n";

// A card's number: the same text and direction give the same number on every export and every
// machine. The 64-bit FNV-1a hash of its UTF-8 bytes, cut to 53 bits so that a reader keeping it as
// a double keeps it exactly; the card that asks the translation hashes a line feed after them, which
// no dictionary line holds, so that the two directions of a line are two cards.
std::uint64_t OptimizerCardId(std::string_view card, Direction direction = Direction::Forward);

// Every review of the log, one line each in the log's order after the header: the card's number, the
// time in milliseconds since 1970 (UTC), the grade 1 to 4, the card's phase before the review as the
// optimizer numbers it (0 new, 1 learning, 2 review, 3 relearning; `scheduler` replays it) and the time
// taken to answer in milliseconds. Lines of the log that do not read as reviews are left out.
std::string ExportForOptimizer(std::string_view log, const Scheduler& scheduler);

} // namespace learn
