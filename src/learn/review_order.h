#pragma once
// The order in which the review tab asks the cards of the loaded dictionary, and its counts. Days
// begin at local midnight (the scheduler's calendar).
#include "learn/calendar.h"
#include "learn/deck.h"

#include <cstddef>
#include <optional>

namespace learn {

struct Counts {
    int fresh = 0;    // new cards still to be started today, within the day's limit
    int learning = 0; // cards in a learning or relearning step that is due now
    int due = 0;      // cards whose review falls today or earlier
};

struct Pick {
    // The card to ask now, an index into the deck.
    std::optional<std::size_t> card;
    // When nothing is to be asked now: when the next card falls due (a learning step's moment, or the
    // start of the day of a review or of more new cards); none when no card ever will.
    std::optional<Time> later;
};

// `newPerDay` is the daily limit of new cards; the cards first reviewed today count against it.
Counts CountCards(const Deck& deck, const Calendar& calendar, Time now, int newPerDay);
// First the learning steps that are due, the earliest first; then the reviews due today or earlier,
// the most overdue first; then new cards in the order of the dictionary, up to the day's limit.
Pick NextCard(const Deck& deck, const Calendar& calendar, Time now, int newPerDay);

} // namespace learn
