#include "learn/memory_round.h"

#include "learn/review_order.h"

#include <algorithm>
#include <cstddef>

namespace learn {

namespace {

// A card of the round and what puts it in its place: its recall, or when its step falls due.
struct Entry {
    double key;
    std::size_t card;
};

// The cards sorted into the round's four groups, each in the dictionary's order so far.
struct Groups {
    std::vector<Entry> due;
    std::vector<Entry> steps;
    std::vector<std::size_t> fresh;
    std::vector<Entry> known;
};

Groups Sort(const Deck& deck, const Scheduler& scheduler, Time now, int newPerDay) {
    const Calendar& calendar = scheduler.calendar();
    const Time tomorrow = calendar.StartOfDay(calendar.Day(now) + 1);
    int freshLeft = CountCards(deck, calendar, now, newPerDay).fresh;
    Groups groups;
    for (std::size_t i = 0; i < deck.size(); ++i) {
        const CardState& state = deck[i].state;
        switch (state.phase) {
        case Phase::New:
            if (freshLeft > 0) {
                --freshLeft;
                groups.fresh.push_back(i);
            }
            break;
        case Phase::Learning:
        case Phase::Relearning:
            groups.steps.push_back({static_cast<double>(state.due), i});
            break;
        case Phase::Review: {
            const double recall = scheduler.Retrievability(state, now);
            (state.due < tomorrow ? groups.due : groups.known).push_back({recall, i});
            break;
        }
        }
    }
    return groups;
}

// Lowest key first; equal keys keep the dictionary's order.
void Append(std::vector<std::size_t>& round, std::vector<Entry>& entries) {
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.key < b.key; });
    for (const Entry& entry : entries)
        round.push_back(entry.card);
}

bool Reviewed(const Deck& deck) {
    return std::any_of(deck.cards().begin(), deck.cards().end(),
                       [](const Card& card) { return card.state.phase != Phase::New; });
}

std::vector<std::size_t> DeckOrder(const Deck& deck) {
    std::vector<std::size_t> round(deck.size());
    for (std::size_t i = 0; i < round.size(); ++i)
        round[i] = i;
    return round;
}

} // namespace

std::vector<std::size_t> MemoryRound(const Deck& deck, const Scheduler& scheduler, Time now, int newPerDay) {
    if (!Reviewed(deck)) return DeckOrder(deck);
    Groups groups = Sort(deck, scheduler, now, newPerDay);
    std::vector<std::size_t> round;
    Append(round, groups.due);
    Append(round, groups.steps);
    round.insert(round.end(), groups.fresh.begin(), groups.fresh.end());
    // The words already known come back only when nothing else is left to show.
    if (round.empty()) Append(round, groups.known);
    return round;
}

} // namespace learn
