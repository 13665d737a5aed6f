/*
 * Turns the distinct lines of a dictionary into cards and finds a card by its text through a hash
 * table. The texts lie end to end in one string, and the table and the offsets refer to a text by
 * its index, from which the indices of its cards follow by multiplication. Cards are made only
 * while the deck is constructed; applying reviews afterwards changes only their states.
 */
#include "learn/deck.h"

#include "rtl/errors.h"

#include <functional>
#include <limits>

namespace learn {

namespace {

std::uint32_t Hash(std::string_view text) {
    return static_cast<std::uint32_t>(std::hash<std::string_view>{}(text));
}

} // namespace

Deck::Deck(const std::vector<std::string>& lines, Asking asking)
    : asking_(asking), cardsPerText_(asking == Asking::Both ? 2 : 1) {
    for (std::size_t i = 0; i < lines.size(); ++i)
        Add(lines[i], static_cast<int>(i));
}

Deck::Deck(const rtl::LineList& dictionary, Asking asking)
    : asking_(asking), cardsPerText_(asking == Asking::Both ? 2 : 1) {
    dictionary.ForEach([this](int line, std::string_view text) { Add(text, line); });
}

std::string_view Deck::TextAt(std::size_t text) const {
    return std::string_view(texts_).substr(starts_[text], starts_[text + 1] - starts_[text]);
}

// With both directions asked, cards 6 and 7 are the two of text 3; otherwise a card and its text
// have the same index.
std::string_view Deck::Text(std::size_t i) const { return TextAt(i / cardsPerText_); }

// Probes linearly and stops only at a match or an empty slot, so the table must have a free slot;
// Add sees to that by growing it first.
std::size_t Deck::Slot(std::string_view text, std::uint32_t hash) const {
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        const Entry& entry = table_[at];
        if (entry.text == 0 || (entry.hash == hash && TextAt(entry.text - 1) == text)) return at;
    }
}

std::ptrdiff_t Deck::FindText(std::string_view text) const {
    if (table_.empty()) return -1;
    // An empty slot holds 0, so an absent text gives -1; the cast to a signed type has to come
    // before the subtraction.
    return static_cast<std::ptrdiff_t>(table_[Slot(text, Hash(text))].text) - 1;
}

bool Deck::Holds(std::string_view text) const { return FindText(text) >= 0; }

std::ptrdiff_t Deck::Find(const CardKey& key) const {
    const auto [text, direction] = key;
    const std::ptrdiff_t found = FindText(text);
    if (found < 0) return -1;
    const auto first = static_cast<std::ptrdiff_t>(cardsPerText_) * found;
    if (asking_ == Asking::Both) return first + (direction == Direction::Reverse);
    const Direction asked = asking_ == Asking::Reverse ? Direction::Reverse : Direction::Forward;
    return direction == asked ? first : -1;
}

// Keeps the table at most half full, so that a search ends after a probe or two.
void Deck::Grow() {
    std::vector<Entry> old(table_.empty() ? 16 : table_.size() * 2);
    old.swap(table_);
    const std::size_t mask = table_.size() - 1;
    for (const Entry& entry : old) {
        if (entry.text == 0) continue;
        // The entries are already distinct, so the first free slot will do, and the kept hash
        // spares reading the texts again.
        std::size_t at = entry.hash & mask;
        while (table_[at].text != 0)
            at = (at + 1) & mask;
        table_[at] = entry;
    }
}

void Deck::Add(std::string_view text, int line) {
    // Growing replaces the table, so it has to come before the reference to a slot is taken. With
    // 16 slots the ninth text gives 18 > 16 and the table grows to 32.
    if ((TextsCount() + 1) * 2 > table_.size()) Grow();
    const std::uint32_t hash = Hash(text);
    Entry& slot = table_[Slot(text, hash)];
    if (slot.text != 0) return;
    // The offsets are 32-bit. Checking before the text is appended leaves no half-added card
    // behind when this throws.
    if (texts_.size() + text.size() > std::numeric_limits<std::uint32_t>::max() - 1)
        throw rtl::Exception("The dictionary is too large for the review log");
    texts_ += text;
    starts_.push_back(static_cast<std::uint32_t>(texts_.size()));
    if (asking_ != Asking::Reverse) cards_.push_back({line, Direction::Forward, {}});
    if (asking_ != Asking::Forward) cards_.push_back({line, Direction::Reverse, {}});
    // The count already includes the new text, so it equals the index plus one that an entry
    // holds: the first text is stored as 1.
    slot = {hash, static_cast<std::uint32_t>(TextsCount())};
}

bool Deck::Apply(const Review& review, const Scheduler& scheduler) {
    const std::ptrdiff_t i = Find(KeyOf(review));
    if (i < 0) return false;
    CardState& state = cards_[static_cast<std::size_t>(i)].state;
    state = scheduler.Review(state, review.time, review.grade);
    return true;
}

std::size_t ReplayLog(Deck& deck, const Scheduler& scheduler, std::string_view log) {
    return ReadLog(log, [&](const Review& review) { deck.Apply(review, scheduler); });
}

std::size_t ReplayLogFile(Deck& deck, const Scheduler& scheduler, const LogFileReader& read) {
    LogReader reader([&](const Review& review) { deck.Apply(review, scheduler); });
    const rtl::Bytes bytes = read([&](char* data, std::size_t filled) { reader.Feed(data, filled); });
    reader.Finish(bytes.data(), bytes.size());
    return reader.Skipped();
}

} // namespace learn
