/*
 * Turns the text of a settings entry into the weights the scheduler works with. Numbers cuts the
 * entry into tokens, Number converts each, and CheckWeights judges the finished list. An
 * rtl::Exception from any of them ends in ChooseWeights, which then answers with the defaults and
 * the message.
 */
#include "learn/weights_entry.h"

#include "rtl/errors.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace learn {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kSeparators = " \t,";

std::size_t SkipBlanks(std::string_view text, std::size_t at) {
    // With only blanks left the search gives npos; the minimum makes that text.size(), the end the
    // callers compare with.
    return std::min(text.find_first_not_of(kBlanks, at), text.size());
}

std::string WeightName(std::size_t index) { return "w" + std::to_string(index); }

// The whole token as a number; from_chars reads a decimal point whatever the locale.
double Number(std::string_view token, std::size_t index) {
    double value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // from_chars stops at the first character it cannot use, so "0.4x" leaves `end` short of the
    // token and is refused, not read as 0.4.
    if (error != std::errc() || end != token.data() + token.size())
        throw rtl::Exception(WeightName(index) + " = \"" + std::string(token) + "\" is not a number");
    return value;
}

std::vector<double> Numbers(std::string_view entry) {
    std::vector<double> numbers;
    std::size_t at = SkipBlanks(entry, 0);
    while (at < entry.size()) {
        const std::size_t end = std::min(entry.find_first_of(kSeparators, at), entry.size());
        // The token is empty only when `at` stands on a comma, as in "1,,2" or ",1".
        if (end == at) throw rtl::Exception("a comma stands where " + WeightName(numbers.size()) + " should");
        numbers.push_back(Number(entry.substr(at, end - at), numbers.size()));
        at = SkipBlanks(entry, end);
        if (at < entry.size() && entry[at] == ',') {
            at = SkipBlanks(entry, at + 1);
            if (at == entry.size()) throw rtl::Exception("a comma with no number after it ends the entry");
        }
    }
    return numbers;
}

} // namespace

WeightsChoice ChooseWeights(std::string_view entry, std::size_t relearningSteps) {
    if (SkipBlanks(entry, 0) == entry.size()) return {};
    try {
        return {CheckWeights(Numbers(entry), relearningSteps), true, {}};
    } catch (const rtl::Exception& refused) {
        return {kDefaultWeights, false, refused.what()};
    }
}

} // namespace learn
