/*
 * Joins the deck with the scheduler, so that live grades and the replayed log go through the same
 * calculation. A new dictionary starts with blank states, so Replay has to follow SetDictionary
 * for earlier reviews to count; the queries then read those states without changing them.
 */
#include "learn/memory.h"

#include "learn/review_log.h"

#include <algorithm>
#include <utility>

namespace learn {

Memory::Memory() : deck_(std::vector<std::string>{}) {}

void Memory::SetDictionary(const rtl::LineList& dictionary, Asking asking) {
    deck_ = Deck(dictionary, asking);
}

std::size_t Memory::Replay(Scheduler scheduler, const LogFileReader& read) {
    scheduler_ = std::move(scheduler);
    // A replay builds on the states it finds, so without this reset a second one would count the
    // same reviews twice.
    for (std::size_t i = 0; i < deck_.size(); ++i)
        deck_[i].state = CardState{};
    return read ? ReplayLogFile(deck_, scheduler_, read) : 0;
}

void Memory::Grade(std::size_t card, learn::Grade grade, Time when, std::uint32_t answerMs,
                   const WriteLine& write) {
    const Review review{when, grade, answerMs, deck_.Text(card), deck_[card].direction};
    write(FormatReview(review));
    deck_[card].state = scheduler_.Review(deck_[card].state, when, grade);
}

Counts Memory::Count(Time now, int newPerDay) const {
    return CountCards(deck_, scheduler_.calendar(), now, newPerDay);
}

Pick Memory::Next(Time now, int newPerDay) const {
    return NextCard(deck_, scheduler_.calendar(), now, newPerDay);
}

std::array<CardState, 4> Memory::Preview(std::size_t card, Time now) const {
    return scheduler_.Preview(deck_[card].state, now);
}

Time Memory::NextChange(Time now) const {
    const Calendar& calendar = scheduler_.calendar();
    Time next = calendar.StartOfDay(calendar.Day(now) + 1);
    for (const Card& card : deck_.cards()) {
        const CardState& state = card.state;
        const bool inSteps = state.phase == Phase::Learning || state.phase == Phase::Relearning;
        // A step already due brings no further change, so only later ones matter. At 23:50 a step
        // due at 23:55 gives 23:55, while one due at 00:10 gives midnight.
        if (inSteps && state.due > now) next = std::min(next, state.due);
    }
    return next;
}

} // namespace learn
