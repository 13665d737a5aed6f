#pragma once
// The review log told again with what each card was before each grade: the phase a review found its
// card in, which the statistics and the optimizer's export need and the replay into a deck does not
// keep.
#include "learn/fsrs.h"
#include "learn/review_log.h"

#include <cstddef>
#include <functional>
#include <string_view>

namespace learn {

// The review's card is valid during the call only.
using TakeGraded = std::function<void(const Review& review, const CardState& before)>;

// Hands every review of the log to `take`, in the order of the lines, with its card's state before it
// as `scheduler` makes it from the card's earlier reviews (a line's two directions are two cards);
// every card of the log counts, whatever dictionary is loaded. Returns how many lines of the log were skipped
// (see LogReader).
std::size_t ReplayHistory(std::string_view log, const Scheduler& scheduler, const TakeGraded& take);

} // namespace learn
