// The order in which the review tab asks cards, and its counts, on a set clock in a zone three hours
// east of UTC, whose days begin at 21:00 UTC.
#include "learn/review_order.h"
#include "learn_clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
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
using learn_clock::MakeDeck;
using learn_clock::Zone;

void Set(learn::Deck& deck, std::size_t card, Phase phase, Time due, Time firstReview = kNow - 30 * kDay) {
    learn::CardState& state = deck[card].state;
    state.phase = phase;
    state.due = due;
    state.firstReview = firstReview;
}

// Learning steps due now and later, reviews overdue, due later today and due tomorrow, and new cards.
learn::Deck MixedDeck() {
    learn::Deck deck = MakeDeck(10);
    Set(deck, 0, Phase::Learning, kNow - 5 * kMinute);
    Set(deck, 1, Phase::Relearning, kNow - kMinute);
    Set(deck, 2, Phase::Learning, kNow + 5 * kMinute);
    Set(deck, 3, Phase::Review, kNow - 3 * kDay);
    Set(deck, 4, Phase::Review, kNow - kDay);
    Set(deck, 5, Phase::Review, kTomorrow - kHour); // 23:00 today
    Set(deck, 6, Phase::Review, kTomorrow + 30 * kMinute);
    Set(deck, 9, Phase::Review, kNow - kDay + 10);
    return deck;
}

TEST(ReviewOrder, StepsThenTheMostOverdueThenNewCards) {
    learn::Deck deck = MixedDeck();
    std::vector<std::size_t> asked;
    for (learn::Pick pick = learn::NextCard(deck, Zone(), kNow, 20); pick.card;
         pick = learn::NextCard(deck, Zone(), kNow, 20)) {
        asked.push_back(*pick.card);
        // Answered: due again in a week, and first reviewed now when it was new.
        const bool fresh = deck[*pick.card].state.phase == Phase::New;
        Set(deck, *pick.card, Phase::Review, kNow + 7 * kDay,
            fresh ? kNow : deck[*pick.card].state.firstReview);
        ASSERT_LT(asked.size(), 20u);
    }
    EXPECT_EQ(asked, (std::vector<std::size_t>{0, 1, 3, 4, 9, 5, 7, 8}));
    // Then nothing until the learning step five minutes on.
    EXPECT_EQ(learn::NextCard(deck, Zone(), kNow, 20).later, kNow + 5 * kMinute);
    EXPECT_EQ(learn::NextCard(deck, Zone(), kNow + 5 * kMinute, 20).card, 2u);
}

TEST(ReviewOrder, Counts) {
    const learn::Deck deck = MixedDeck();
    const learn::Counts counts = learn::CountCards(deck, Zone(), kNow, 20);
    EXPECT_EQ(counts.fresh, 2);
    EXPECT_EQ(counts.learning, 2);
    EXPECT_EQ(counts.due, 4);
}

TEST(ReviewOrder, CountsAcrossMidnight) {
    const learn::Deck deck = MixedDeck();
    const learn::Counts before = learn::CountCards(deck, Zone(), kTomorrow - 1, 20);
    EXPECT_EQ(before.learning, 3);
    EXPECT_EQ(before.due, 4) << "the review due at 00:30 is tomorrow's";
    const learn::Counts after = learn::CountCards(deck, Zone(), kTomorrow, 20);
    EXPECT_EQ(after.due, 5);
    // In UTC that review, at 21:30, is the same day's already at noon.
    EXPECT_EQ(learn::CountCards(deck, learn::Calendar(), kNow, 20).due, 5);
}

TEST(ReviewOrder, TheDailyLimitOfNewCards) {
    learn::Deck deck = MakeDeck(6);
    // Started today in the zone: at 00:30 and just now; at 23:30 the night before is yesterday.
    Set(deck, 0, Phase::Review, kNow + 3 * kDay, kToday + 30 * kMinute);
    Set(deck, 1, Phase::Review, kNow + 3 * kDay, kNow - kHour);
    Set(deck, 2, Phase::Review, kNow + 3 * kDay, kToday - 30 * kMinute);
    struct Case {
        Time now;
        int limit;
        int fresh;
    };
    const Case cases[] = {{kNow, 5, 3}, {kNow, 4, 2},          {kNow, 3, 1},     {kNow, 2, 0},
                          {kNow, 0, 0}, {kTomorrow - 1, 2, 0}, {kTomorrow, 2, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(learn::CountCards(deck, Zone(), c.now, c.limit).fresh, c.fresh) << c.now << " " << c.limit;
        const learn::Pick pick = learn::NextCard(deck, Zone(), c.now, c.limit);
        if (c.fresh > 0) {
            EXPECT_EQ(pick.card, 3u) << "new cards in the dictionary's order";
        } else {
            EXPECT_EQ(pick.card, std::nullopt);
            EXPECT_EQ(pick.later, kTomorrow) << "more new cards with the next day";
        }
    }
}

TEST(ReviewOrder, WhenNothingIsDue) {
    learn::Deck deck = MakeDeck(2);
    Set(deck, 0, Phase::Review, kTomorrow + 2 * kDay + 10 * kHour);
    Set(deck, 1, Phase::Review, kTomorrow + 5 * kDay);
    // A review falls due at the start of its day.
    EXPECT_EQ(learn::NextCard(deck, Zone(), kNow, 20).later, kTomorrow + 2 * kDay);
    Set(deck, 1, Phase::Relearning, kTomorrow + kHour);
    EXPECT_EQ(learn::NextCard(deck, Zone(), kNow, 20).later, kTomorrow + kHour);
    const learn::Pick none = learn::NextCard(MakeDeck(0), Zone(), kNow, 20);
    EXPECT_EQ(none.card, std::nullopt);
    EXPECT_EQ(none.later, std::nullopt);
    EXPECT_EQ(learn::CountCards(MakeDeck(0), Zone(), kNow, 20).fresh, 0);
}

// With both directions asked, the other card of a word graded today waits while anything else comes
// today, as it would be answered from the memory of the first; a card's own steps do not wait.
TEST(ReviewOrder, TheOtherDirectionOfAWordGradedTodayWaits) {
    const std::vector<std::string> lines{"слово 0 = word", "слово 1 = word"};
    const std::int64_t today = Zone().Day(kNow);
    // Cards: 0 and 1 the first line's (word, then translation), 2 and 3 the second's.
    const auto graded = [&](learn::Deck& deck, std::size_t card, Phase phase, Time due) {
        learn::CardState& state = deck[card].state;
        state.phase = phase;
        state.due = due;
        state.firstReview = state.lastReview = kNow - kHour;
        state.lastDay = today;
    };
    const struct {
        const char* name;
        std::function<void(learn::Deck&)> set;
        int newPerDay;
        std::optional<std::size_t> card;
        std::optional<Time> later;
    } cases[] = {
        {"a new sibling waits for another line's new card",
         [&](learn::Deck& d) { graded(d, 0, Phase::Review, kNow + 3 * kDay); }, 20, 2, std::nullopt},
        {"a due sibling waits for another line's new card",
         [&](learn::Deck& d) {
             graded(d, 0, Phase::Review, kNow + 3 * kDay);
             d[1].state = {.phase = Phase::Review, .due = kNow - kDay, .lastDay = today - 5};
         },
         20, 2, std::nullopt},
        {"nothing else today: the sibling comes",
         [&](learn::Deck& d) {
             graded(d, 0, Phase::Review, kNow + 3 * kDay);
             graded(d, 2, Phase::Review, kNow + 3 * kDay);
         },
         20, 1, std::nullopt},
        {"a step later today comes first",
         [&](learn::Deck& d) {
             graded(d, 0, Phase::Review, kNow + 3 * kDay);
             graded(d, 2, Phase::Learning, kNow + 10 * kMinute);
         },
         20, std::nullopt, kNow + 10 * kMinute},
        {"a card's own step is not held back",
         [&](learn::Deck& d) {
             graded(d, 0, Phase::Review, kNow + 3 * kDay);
             graded(d, 1, Phase::Learning, kNow - kMinute);
         },
         20, 1, std::nullopt},
        {"no new cards left today: the new sibling waits for tomorrow",
         [&](learn::Deck& d) {
             graded(d, 0, Phase::Review, kNow + 3 * kDay);
             graded(d, 2, Phase::Review, kNow + 3 * kDay);
         },
         2, std::nullopt, kTomorrow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        learn::Deck deck(lines, learn::Asking::Both);
        c.set(deck);
        const learn::Pick pick = learn::NextCard(deck, Zone(), kNow, c.newPerDay);
        EXPECT_EQ(pick.card, c.card);
        EXPECT_EQ(pick.later, c.later);
    }
    // Asked one way only, there is no sibling to wait for.
    learn::Deck forward(lines);
    forward[0].state = {.phase = Phase::Review, .due = kNow - kDay, .lastDay = today - 5};
    EXPECT_EQ(learn::NextCard(forward, Zone(), kNow, 20).card, 0u);
}

} // namespace
