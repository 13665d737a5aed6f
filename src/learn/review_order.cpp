/*
 * Picks the card to ask now and counts what waits, each in a pass over the deck after an earlier
 * pass has found today's bounds and the new cards still allowed. Both functions derive the day
 * from the same moment and limit, so for one deck and moment a count above zero goes with a card
 * to pick. Nothing is kept between calls: a grade changes the next result only through the states
 * in the deck.
 */
#include "learn/review_order.h"

#include <algorithm>

namespace learn {

namespace {

bool InSteps(const CardState& state) {
    return state.phase == Phase::Learning || state.phase == Phase::Relearning;
}

// Where today stands: its bounds, and how many new cards it still takes.
struct Today {
    std::int64_t day;
    Time start;
    Time end;
    int newLeft;
};

Today TodayOf(const Deck& deck, const Calendar& calendar, Time now, int newPerDay) {
    const std::int64_t day = calendar.Day(now);
    // The end comes from the calendar, not from the start plus 24 hours, as a local day lasts 23
    // or 25 hours when the clocks change.
    Today today{day, calendar.StartOfDay(day), calendar.StartOfDay(day + 1), 0};
    int started = 0;
    for (const Card& card : deck.cards()) {
        const CardState& state = card.state;
        started +=
            state.phase != Phase::New && state.firstReview >= today.start && state.firstReview < today.end;
    }
    // With a limit of 20 and 23 cards started, after the limit was lowered, -3 becomes 0.
    today.newLeft = std::max(0, newPerDay - started);
    return today;
}

} // namespace

Counts CountCards(const Deck& deck, const Calendar& calendar, Time now, int newPerDay) {
    const Today today = TodayOf(deck, calendar, now, newPerDay);
    Counts counts;
    int fresh = 0;
    for (const Card& card : deck.cards()) {
        const CardState& state = card.state;
        fresh += state.phase == Phase::New;
        // A step is held to the moment, a review only to the day: at 09:00 a step due at 09:10
        // waits, while a review due at 18:00 counts.
        counts.learning += InSteps(state) && state.due <= now;
        counts.due += state.phase == Phase::Review && state.due < today.end;
    }
    counts.fresh = std::min(fresh, today.newLeft);
    return counts;
}

Pick NextCard(const Deck& deck, const Calendar& calendar, Time now, int newPerDay) {
    const Today today = TodayOf(deck, calendar, now, newPerDay);
    std::optional<std::size_t> step, review, fresh;
    std::optional<Time> nextStep, nextReview;
    const auto earlier = [&](const std::optional<std::size_t>& best, Time due) {
        // The strict comparison leaves the card nearer the deck's start in place when two are due
        // at the same time.
        return !best || due < deck[*best].state.due;
    };
    for (std::size_t i = 0; i < deck.size(); ++i) {
        const CardState& state = deck[i].state;
        if (InSteps(state)) {
            if (state.due > now)
                nextStep = std::min(nextStep.value_or(state.due), state.due);
            else if (earlier(step, state.due))
                step = i;
        } else if (state.phase == Phase::Review) {
            if (state.due >= today.end)
                nextReview = std::min(nextReview.value_or(state.due), state.due);
            else if (earlier(review, state.due))
                review = i;
        } else if (!fresh) {
            fresh = i;
        }
    }
    if (step) return {step, std::nullopt};
    if (review) return {review, std::nullopt};
    if (fresh && today.newLeft > 0) return {fresh, std::nullopt};
    // Nothing now. A review falls due at the start of its day, and new cards with the next day.
    std::optional<Time> later = nextStep;
    const auto sooner = [&](Time t) { later = std::min(later.value_or(t), t); };
    if (nextReview) sooner(calendar.StartOfDay(calendar.Day(*nextReview)));
    if (fresh) sooner(today.end);
    return {std::nullopt, later};
}

} // namespace learn
