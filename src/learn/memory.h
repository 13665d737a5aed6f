#pragma once
// What the learner knows of the loaded dictionary: a card for each of its lines and each direction
// asked, each card's state as the replay of the review log made it, and the scheduler that made them.
// The program keeps the one of a run for what asks the cards: the review tab, the modes' memory order,
// the grades given to the floating word and the statistics.
#include "learn/calendar.h"
#include "learn/deck.h"
#include "learn/fsrs.h"
#include "learn/review_order.h"

#include "rtl/linelist.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

namespace learn {

class Memory {
  public:
    // No dictionary yet: no cards.
    Memory();

    // The cards of a dictionary's lines in the directions asked, every one new until a replay.
    void SetDictionary(const rtl::LineList& dictionary, Asking asking = Asking::Forward);
    // Every card's state replayed from the log that `read` reads, through `scheduler`; with no `read`
    // (no log yet) every card is new. New parameters thus recompute what the learner knows rather than
    // carry on from states the old ones made. Returns how many lines of the log were skipped.
    std::size_t Replay(Scheduler scheduler, const LogFileReader& read);

    bool Empty() const { return deck_.size() == 0; }
    const Deck& deck() const { return deck_; }
    const Scheduler& scheduler() const { return scheduler_; }

    // Grades a card: `write` is handed the review's line for the log and raises when it cannot keep
    // it. The card takes the grade only once the line is kept, so that nothing is known that the log
    // would not give back.
    using WriteLine = std::function<void(std::string_view line)>;
    void Grade(std::size_t card, learn::Grade grade, Time when, std::uint32_t answerMs,
               const WriteLine& write);

    Counts Count(Time now, int newPerDay) const;
    Pick Next(Time now, int newPerDay) const;
    // What each grade, Again first, would make of the card now.
    std::array<CardState, 4> Preview(std::size_t card, Time now) const;
    // The next moment at which the counts or the card to ask can change with no grade given: the next
    // learning step to fall due, or else the next local midnight.
    Time NextChange(Time now) const;

  private:
    Deck deck_;
    Scheduler scheduler_;
};

} // namespace learn
