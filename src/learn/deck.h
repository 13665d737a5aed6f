#pragma once
// The cards of a loaded dictionary and what the learner knows of each, computed by replaying the
// review log through the scheduler: a card's state is never stored, so progress follows a line into
// any dictionary that has the same line, and new parameters simply recompute it.
#include "learn/card_key.h"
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

// Which cards the learner is asked ("спрашивать"): the words for their translations, the
// translations for their words, or both, each direction a card of its own with its own schedule.
enum class Asking : std::uint8_t { Forward, Reverse, Both };

struct Card {
    int line = 0; // the dictionary line it first stands on
    Direction direction = Direction::Forward;
    CardState state;
};

// For each distinct line of a dictionary, in the order of the lines, the card of each direction
// asked (with both, a line's card of the word first): a line that stands twice is one line.
class Deck {
  public:
    explicit Deck(const std::vector<std::string>& lines, Asking asking = Asking::Forward);
    explicit Deck(const rtl::LineList& dictionary, Asking asking = Asking::Forward);

    std::size_t size() const { return cards_.size(); }
    const Card& operator[](std::size_t i) const { return cards_[i]; }
    Card& operator[](std::size_t i) { return cards_[i]; }
    const std::vector<Card>& cards() const { return cards_; }
    Asking asking() const { return asking_; }
    // The card's text, its line as the modes show it.
    std::string_view Text(std::size_t i) const;
    // The index of the card with that key, or -1 (also for a direction not asked).
    std::ptrdiff_t Find(const CardKey& key) const;
    std::ptrdiff_t Find(std::string_view text, Direction direction = Direction::Forward) const {
        return Find(CardKey{text, direction});
    }
    // Whether the dictionary has that line, whichever way its cards ask.
    bool Holds(std::string_view text) const;

    // Takes a review into the state of its card; false when the dictionary has no such line.
    // Grades given live and the same grades replayed from the log give the same states.
    bool Apply(const Review& review, const Scheduler& scheduler);

  private:
    void Add(std::string_view text, int line);
    // The slot of the text in the table: its own, or the empty one where it would go.
    std::size_t Slot(std::string_view text, std::uint32_t hash) const;
    std::string_view TextAt(std::size_t text) const;
    // The index of the distinct line with that text, or -1.
    std::ptrdiff_t FindText(std::string_view text) const;
    std::size_t TextsCount() const { return starts_.size() - 1; }
    void Grow();

    Asking asking_;
    std::size_t cardsPerText_;             // 2 when both directions are asked
    std::string texts_;                    // the texts one after another
    std::vector<std::uint32_t> starts_{0}; // where each text starts, and where the last ends
    std::vector<Card> cards_;
    struct Entry {
        std::uint32_t hash = 0;
        std::uint32_t text = 0; // text + 1; 0 is an empty slot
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
