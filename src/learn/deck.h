#pragma once
// The cards of a loaded dictionary and what the learner knows of each, computed by replaying the
// review log through the scheduler: a card's state is never stored, so progress follows a line into
// any dictionary that has the same line, and new parameters simply recompute it.
#include "learn/fsrs.h"
#include "learn/review_log.h"

#include "rtl/bytes.h"
#include "rtl/linelist.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace learn {

struct Card {
    int line = 0; // the dictionary line it first stands on
    CardState state;
};

// One card for each distinct line of a dictionary, in the order of the lines: a line that stands
// twice is one card.
class Deck {
  public:
    explicit Deck(const std::vector<std::string>& lines);
    explicit Deck(const rtl::LineList& dictionary);

    std::size_t size() const { return cards_.size(); }
    const Card& operator[](std::size_t i) const { return cards_[i]; }
    Card& operator[](std::size_t i) { return cards_[i]; }
    const std::vector<Card>& cards() const { return cards_; }
    // The card's text, the line as the modes show it.
    std::string_view Text(std::size_t i) const;
    // The index of the card with that text, or -1.
    std::ptrdiff_t Find(std::string_view text) const;

    // Takes a review into the state of its card; false when the dictionary has no such line.
    // Grades given live and the same grades replayed from the log give the same states.
    bool Apply(const Review& review, const Scheduler& scheduler);

  private:
    void Add(std::string_view text, int line);
    // The slot of the text in the table: its own, or the empty one where it would go.
    std::size_t Slot(std::string_view text, std::uint32_t hash) const;
    void Grow();

    std::string texts_;                    // the texts one after another
    std::vector<std::uint32_t> starts_{0}; // where each card's text starts, and where the last ends
    std::vector<Card> cards_;
    struct Entry {
        std::uint32_t hash = 0;
        std::uint32_t card = 0; // card + 1; 0 is an empty slot
    };
    std::vector<Entry> table_; // open addressing, a power of two in size
};

// Replays a log's text into the deck; reviews of lines the dictionary lacks are passed over. Returns
// how many lines of the log were skipped (see LogReader).
std::size_t ReplayLog(Deck& deck, const Scheduler& scheduler, std::string_view log);
// The same for a log file as it is read: `read` reads it whole, telling `arrived` each time more of it
// is in (as platform::ReadWholeFile does), so that each piece is replayed while it is in the cache. A
// log that is not there yet is no error of the learner's: the caller passes it over (FileExists).
using LogFileReader = std::function<rtl::Bytes(const rtl::BytesArrived& arrived)>;
std::size_t ReplayLogFile(Deck& deck, const Scheduler& scheduler, const LogFileReader& read);

} // namespace learn
