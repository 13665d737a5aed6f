/*
 * Folds a card's text, then its direction, into one running hash, trimmed only at the end.
 */
#include "learn/card_key.h"

namespace learn {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037u;
constexpr std::uint64_t kFnvPrime = 1099511628211u;
constexpr std::uint64_t kDoubleExact = (std::uint64_t{1} << 53) - 1;

} // namespace

std::uint64_t CardId(const CardKey& key) {
    std::uint64_t hash = kFnvOffset;
    const auto add = [&hash](char c) {
        // Where char is signed, an uncast Cyrillic byte would sign-extend and change the upper 56
        // bits.
        hash ^= static_cast<unsigned char>(c);
        hash *= kFnvPrime;
    };
    for (const char c : key.text)
        add(c);
    if (key.direction == Direction::Reverse) add('\n');
    return hash & kDoubleExact;
}

} // namespace learn
