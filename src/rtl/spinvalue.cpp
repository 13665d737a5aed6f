/*
 * Turns the text of a number field into a signed 32-bit value in one pass: blanks, sign, base
 * prefix, then digits gathered in 64 bits. A value comes back only when the whole text has been
 * used up.
 */
#include "rtl/spinvalue.h"

namespace rtl {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> ParseInteger(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';

    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A lone sign or prefix, like empty text, leaves no digits to read and so has no value.
    if (i == s.size()) return std::nullopt;

    // Hex text names a 32-bit pattern (so $FFFFFFFF is -1); decimal text must fit a signed 32-bit value.
    const std::uint64_t limit = hex ? 0xFFFFFFFFull : (negative ? 0x80000000ull : 0x7FFFFFFFull);
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const int digit = hex ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
        if (digit < 0) return std::nullopt;
        value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
        // Checked after each digit, so value is below 2^32 before the next multiplication and
        // cannot overflow 64 bits, however long the text.
        if (value > limit) return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(value);
    // Negated as unsigned, which also serves the lowest value: for "-2147483648", 0u - 0x80000000
    // is 0x80000000 again.
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

} // namespace rtl
