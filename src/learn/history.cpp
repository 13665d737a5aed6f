/*
 * Rebuilds every card's state from the log, one review at a time, keeping a separate map of states
 * for each direction, and passes each review on with the state that preceded it.
 */
#include "learn/history.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace learn {

namespace {

// Finds a card by the review's text without making a string of it each time.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

} // namespace

std::size_t ReplayHistory(std::string_view log, const Scheduler& scheduler, const TakeGraded& take) {
    using Cards = std::unordered_map<std::string, CardState, TextHash, std::equal_to<>>;
    Cards forward, reverse;
    return ReadLog(log, [&](const Review& review) {
        Cards& cards = review.direction == Direction::Reverse ? reverse : forward;
        auto card = cards.find(review.card);
        if (card == cards.end()) card = cards.emplace(review.card, CardState{}).first;
        // A copy, because the next line overwrites the entry while `take` still needs the earlier
        // state.
        const CardState before = card->second;
        card->second = scheduler.Review(before, review.time, review.grade);
        take(review, before);
    });
}

} // namespace learn
