// The modes' memory order: which words a round holds and in what order, on the set clock.
#include "learn/memory_round.h"
#include "learn_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using learn::kDay;
using learn::kHour;
using learn::kMinute;
using learn::Phase;
using learn::Time;
using learn_clock::kNow;
using learn_clock::kToday;
using learn_clock::kTomorrow;
using learn_clock::Zone;

// Twelve lines, the second the first again: one card, so that card indices and line numbers differ.
const std::vector<std::string>& Lines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> made;
        for (int i = 0; i < 12; ++i)
            made.push_back("слово " + std::to_string(i == 1 ? 0 : i) + " = word");
        return made;
    }();
    return lines;
}

learn::CardState& At(learn::Deck& deck, int line) {
    return deck[static_cast<std::size_t>(deck.Find(Lines()[static_cast<std::size_t>(line)]))].state;
}

const learn::Scheduler& Scheduler() {
    static const learn::Scheduler scheduler({}, Zone());
    return scheduler;
}

// Reviewed `daysAgo` days before today, with the stability that, with those days, sets its recall.
void Review(learn::Deck& deck, int line, Time due, double stability, int daysAgo) {
    learn::CardState& state = At(deck, line);
    state.phase = Phase::Review;
    state.due = due;
    state.stability = stability;
    state.lastDay = Zone().Day(kNow) - daysAgo;
    state.firstReview = kNow - 60 * kDay;
}

void Step(learn::Deck& deck, int line, Phase phase, Time due, Time firstReview = kNow - 60 * kDay) {
    learn::CardState& state = At(deck, line);
    state.phase = phase;
    state.due = due;
    state.stability = 1;
    state.lastDay = Zone().Day(firstReview);
    state.firstReview = firstReview;
}

// Recall falls with the days since the last review over the stability: line 10 (30/1) is the most
// forgotten, then line 2 (13/10), then line 4 (2/2). Line 3 was started today.
learn::Deck MixedDeck() {
    learn::Deck deck(Lines());
    Review(deck, 2, kNow - 3 * kDay, 10, 13);
    Step(deck, 3, Phase::Learning, kNow + 5 * kMinute, kNow - 10 * kMinute);
    Review(deck, 4, kTomorrow - kHour, 2, 2); // due at 23:00 today
    Step(deck, 6, Phase::Relearning, kNow - kMinute);
    Review(deck, 7, kTomorrow + 30 * kMinute, 50, 5); // due at 00:30 tomorrow
    Review(deck, 8, kNow + 10 * kDay, 3, 1);
    Review(deck, 10, kNow - kDay, 1, 30);
    return deck;
}

// The round as the file lines its cards stand on.
std::vector<int> RoundLines(const learn::Deck& deck, const learn::Scheduler& scheduler, Time now,
                            int newPerDay) {
    std::vector<int> lines;
    for (const std::size_t card : learn::MemoryRound(deck, scheduler, now, newPerDay))
        lines.push_back(deck[card].line);
    return lines;
}

TEST(MemoryRound, DueThenStepsThenNewWordsWithinTheDailyLimit) {
    const learn::Deck deck = MixedDeck();
    struct Case {
        Time now;
        int newPerDay;
        std::vector<int> round;
    };
    const Case cases[] = {
        // One new word was started today, so a limit of 3 leaves two: lines 0 and 5.
        {kNow, 3, {10, 2, 4, 6, 3, 0, 5}},
        {kNow, 1, {10, 2, 4, 6, 3}},
        {kNow, 0, {10, 2, 4, 6, 3}},
        {kNow, 20, {10, 2, 4, 6, 3, 0, 5, 9, 11}},
        // Past midnight the review of 00:30 is due, the day's limit starts afresh, and a day more
        // puts line 4 (3/2) below line 2 (14/10).
        {kTomorrow, 1, {10, 4, 2, 7, 6, 3, 0}},
        {kTomorrow - 1, 1, {10, 2, 4, 6, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RoundLines(deck, Scheduler(), c.now, c.newPerDay), c.round) << c.now << " " << c.newPerDay;
}

TEST(MemoryRound, KnownWordsOnlyWhenNothingElseIsLeft) {
    learn::Deck deck(Lines());
    Review(deck, 2, kNow + 20 * kDay, 50, 5);
    Review(deck, 4, kNow + 3 * kDay, 3, 1);
    Review(deck, 5, kNow + 9 * kDay, 20, 10);
    Review(deck, 8, kNow + 9 * kDay, 20, 10); // recalled as well as line 5: the dictionary's order
    EXPECT_EQ(RoundLines(deck, Scheduler(), kNow, 0), (std::vector<int>{5, 8, 4, 2}));
    EXPECT_EQ(RoundLines(deck, Scheduler(), kNow, 1), (std::vector<int>{0}));
    Step(deck, 9, Phase::Relearning, kNow + kHour);
    EXPECT_EQ(RoundLines(deck, Scheduler(), kNow, 0), (std::vector<int>{9}))
        << "a step not due yet is still a step";
}

TEST(MemoryRound, WithoutHistoryTheDictionaryOrder) {
    learn::Deck deck(Lines());
    // Each card once, at the line where it first stands: line 1 repeats line 0.
    const std::vector<int> dictionary{0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    for (const int limit : {0, 3, 20})
        EXPECT_EQ(RoundLines(deck, Scheduler(), kNow, limit), dictionary) << limit;
    EXPECT_TRUE(RoundLines(learn::Deck(std::vector<std::string>{}), Scheduler(), kNow, 20).empty());
    // One card in a step is history: the order is the memory's from then on.
    Step(deck, 7, Phase::Learning, kNow + kMinute, kToday + kHour);
    EXPECT_EQ(RoundLines(deck, Scheduler(), kNow, 2), (std::vector<int>{7, 0}));
}

} // namespace
