#pragma once
// The modes' memory order: the round of words a mode goes through, built from what the learner
// knows of the loaded dictionary. Building it only reads the cards: a word that floats by is not a
// review, so showing one never changes its schedule.
#include "learn/deck.h"
#include "learn/fsrs.h"

#include <cstddef>
#include <vector>

namespace learn {

// The cards of the round, as indices into the deck, each card once:
//   1. the reviews due today or earlier, the lowest predicted recall at `now` first;
//   2. then the cards in a learning or relearning step, the earliest due first, due now or not;
//   3. then new cards in the dictionary's order, as many as the day's limit `newPerDay` still takes
//      (the cards first reviewed today count against it, as on the review tab);
//   4. only when the three give nothing, the reviews due after today, the lowest recall first.
// Cards of equal recall keep the deck's order, which is the dictionary's. With no card ever reviewed,
// every card in the deck's order. So a round is empty only for an empty dictionary, whose modes do not
// start. Days are the scheduler's calendar's.
std::vector<std::size_t> MemoryRound(const Deck& deck, const Scheduler& scheduler, Time now, int newPerDay);

} // namespace learn
