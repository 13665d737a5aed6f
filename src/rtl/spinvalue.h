#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace rtl {

// Reads an integer field's text: leading blanks, an optional sign, then decimal digits or hex digits
// after "$", "x" or "0x", with nothing after them. Anything else has no value.
std::optional<std::int32_t> ParseInteger(std::string_view text);

// The value a spin field holds: unreadable text counts as the field's minimum, 0.
inline std::int32_t SpinValue(std::string_view text) { return ParseInteger(text).value_or(0); }

} // namespace rtl
