#pragma once
// Where a mode is in its lines. Modes one and three hold one cursor, so that while both run each
// shows the lines the other skipped, and a start of either moves it for both; mode two has its own.
// In the dictionary's order the cursor counts the file's lines; in the learner's memory order, when
// that is chosen, it goes through a round of cards and builds a new round at its end.
#include "modes/line_source.h"
#include "modes/mode_steps.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What a tick shows.
struct ShownLine {
    std::int32_t number = 0; // of the file's line, as "слово номер" shows it
    std::string text;        // as shown: in the memory order a card may show its translation first
    std::string line;        // the file's line as it stands
    // In the memory order, the card shown and the generation of its round.
    std::optional<std::size_t> card;
    std::uint64_t generation = 0;
};

class LineCursor {
  public:
    // `memory`, when given, is followed whenever it is chosen.
    explicit LineCursor(const LineSource& lines, MemoryOrder* memory = nullptr);

    // The dictionary order's line shown last; -1: the next tick shows line 0. The memory order
    // leaves it where it was, for the dictionary's order to go on from.
    std::int32_t Index = -1;

    // A start that names a line: the dictionary's order shows that line next; the memory order,
    // which no start line concerns, builds a new round.
    void StartAt(std::int32_t line);
    // A start that goes on where the mode was in the dictionary's order; the memory order builds a
    // new round.
    void Restart() { roundWanted_ = true; }
    // A tick: the line to show now, in the order chosen now.
    ShownLine Advance();
    // After the line is shown: in the dictionary's order, back to -1 after the last line.
    void WrapAfterShown();
    // The line the dictionary's order shows after the one shown last, as the start field keeps it;
    // none when the memory order showed the last line.
    std::optional<std::int32_t> DictionaryNext() const;

  private:
    ShownLine NextInRound();

    const LineSource& lines_;
    MemoryOrder* memory_;
    bool inMemoryOrder_ = false; // the last line came from the memory order
    bool roundWanted_ = true;
    std::vector<std::size_t> round_;
    std::size_t next_ = 0; // of the round
    std::uint64_t generation_ = 0;
};
