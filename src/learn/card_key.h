#pragma once
// A card's identity: its line's text and the way round it asks. The same pair is the same card in the
// replay, the memory order, the statistics and the export, on every machine.
#include "learn/review_log.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace learn {

struct CardKey {
    std::string_view text;
    Direction direction = Direction::Forward;
    bool operator==(const CardKey&) const = default;
};

inline CardKey KeyOf(const Review& review) { return {review.card, review.direction}; }

// The card's number, as the export writes it: the same text and direction give the same number on
// every export and every machine. The 64-bit FNV-1a hash of its UTF-8 bytes, cut to 53 bits so that
// a reader keeping it as a double keeps it exactly; the card that asks the translation hashes a line
// feed after them, which no dictionary line holds, so that the two directions of a line are two cards.
std::uint64_t CardId(const CardKey& key);

// A key that owns its text, for maps of cards by their key; found by a CardKey without a copy.
struct StoredCardKey {
    std::string text;
    Direction direction;
    operator CardKey() const { return {text, direction}; }
};

struct CardKeyHash {
    using is_transparent = void;
    std::size_t operator()(const CardKey& key) const {
        return std::hash<std::string_view>{}(key.text) ^ static_cast<std::size_t>(key.direction);
    }
    std::size_t operator()(const StoredCardKey& key) const { return (*this)(CardKey(key)); }
};

struct CardKeyEqual {
    using is_transparent = void;
    bool operator()(const CardKey& a, const CardKey& b) const { return a == b; }
};

} // namespace learn
