#include "learn/history.h"

#include "learn/card_key.h"

#include <unordered_map>

namespace learn {

std::size_t ReplayHistory(std::string_view log, const Scheduler& scheduler, const TakeGraded& take) {
    // Found by the review's key without making a string of it each time.
    std::unordered_map<StoredCardKey, CardState, CardKeyHash, CardKeyEqual> cards;
    return ReadLog(log, [&](const Review& review) {
        const CardKey key = KeyOf(review);
        auto card = cards.find(key);
        if (card == cards.end()) card = cards.emplace(StoredCardKey{std::string(key.text), key.direction}, CardState{}).first;
        const CardState before = card->second;
        card->second = scheduler.Review(before, review.time, review.grade);
        take(review, before);
    });
}

} // namespace learn
