// Any text typed into an integer spin field, with any decimal separator: the keys the field takes,
// the value read, and an arrow's step, checked against a plain reading of the same rules.
#include "platform/controls.h"
#include "rtl/encoding.h"
#include "rtl/spinvalue.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

std::optional<std::int32_t> PlainParse(std::string_view s) {
    std::size_t i = s.find_first_not_of(" \t");
    if (i == std::string_view::npos) return std::nullopt;
    bool negative = false;
    if (s[i] == '+' || s[i] == '-') negative = s[i++] == '-';
    int base = 10;
    if (s.substr(i).starts_with("$") || s.substr(i).starts_with("x") || s.substr(i).starts_with("X")) {
        base = 16;
        i += 1;
    } else if (s.substr(i).starts_with("0x") || s.substr(i).starts_with("0X")) {
        base = 16;
        i += 2;
    }
    const std::string_view digits = s.substr(i);
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFull : negative ? 0x80000000ull : 0x7FFFFFFFull;
    if (value > limit) return std::nullopt;
    const auto bits = static_cast<std::uint32_t>(value);
    return static_cast<std::int32_t>(negative ? 0u - bits : bits);
}

} // namespace

// Input: four bytes of decimal separator, one byte of step, then the text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    std::uint32_t separator;
    std::memcpy(&separator, data, 4);
    const int delta = static_cast<std::int8_t>(data[4]);
    const std::string text(reinterpret_cast<const char*>(data + 5), size - 5);

    Require(rtl::ParseInteger(text) == PlainParse(text));

    // What reaches the field when the text is typed key by key.
    std::string typed;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        const char32_t ch = rtl::DecodeUtf8(text, i);
        if (platform::TSpinEdit::AcceptsChar(ch, separator)) typed.append(text, at, i - at);
    }
    Require(rtl::ParseInteger(typed) == PlainParse(typed));

    platform::TSpinEdit field(nullptr, "SpinEdit1");
    field.UserEdited(typed);
    const std::int32_t before = field.Value();
    Require(before == PlainParse(typed).value_or(0));
    field.Step(delta);
    const auto after =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(before) + static_cast<std::uint32_t>(delta));
    Require(field.Value() == after);
    Require(field.Caption() == std::to_string(after));
    return 0;
}
