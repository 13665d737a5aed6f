#pragma once
// A set clock for the learner's tests: noon on 2026-03-10 in a zone three hours east of UTC, whose
// days begin at 21:00 UTC; and a deck of made-up words for them.
#include "learn/calendar.h"
#include "learn/deck.h"

#include <string>
#include <vector>

namespace learn_clock {

inline constexpr learn::Time kNow = 1773133200;      // 2026-03-10T09:00:00Z, noon in the zone
inline constexpr learn::Time kTomorrow = 1773176400; // 2026-03-10T21:00:00Z, the zone's next midnight
inline constexpr learn::Time kToday = kTomorrow - learn::kDay; // and its last one

inline const learn::Calendar& Zone() {
    static const learn::Calendar zone([](learn::Time) { return 3 * learn::kHour; });
    return zone;
}

// A deck of `cards` words, "слово 0 = word" on, every card new.
inline learn::Deck MakeDeck(int cards) {
    std::vector<std::string> lines;
    for (int i = 0; i < cards; ++i)
        lines.push_back("слово " + std::to_string(i) + " = word");
    return learn::Deck(lines);
}

} // namespace learn_clock
