// Any bytes as a review log, read whole and arriving in pieces as a file is read: the reviews and
// the count of skipped lines, checked against a plain line-by-line reading of the same rules; and
// every review read comes back the same from its own formatted line. The same input is also spelled
// as a log (well-formed lines with now and then a damaged field, a bad escape, a CR, a missing line
// end, a header or a byte-order mark), which random bytes seldom are, so that the reader's paths for
// good lines are met as often as those for bad ones.
#include "arrival.h"
#include "learn/review_log.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool ok) {
    if (!ok) std::abort();
}

struct Owned {
    learn::Time time;
    int grade;
    std::uint32_t answerMs;
    std::string card;
    bool operator==(const Owned&) const = default;
};

struct Reading {
    std::vector<Owned> reviews;
    std::size_t skipped = 0;
    bool operator==(const Reading&) const = default;
};

bool IsLeap(long year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// The days from 1970-01-01 to the first of January of each year 0 to 9999, counted a year at a
// time, once: counted afresh for each line they cost more than all the other checks.
const std::vector<long>& DaysBeforeYear() {
    static const std::vector<long> days = [] {
        std::vector<long> table(10000);
        for (long y = 1970; y < 10000; ++y)
            table[static_cast<std::size_t>(y)] = (y == 1970 ? 0 : table[static_cast<std::size_t>(y - 1)] + (IsLeap(y - 1) ? 366 : 365));
        for (long y = 1969; y >= 0; --y)
            table[static_cast<std::size_t>(y)] = table[static_cast<std::size_t>(y + 1)] - (IsLeap(y) ? 366 : 365);
        return table;
    }();
    return days;
}

// Decimal digits, checked before.
long Number(std::string_view digits) {
    long value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// Counted a year and a month at a time, without a formula.
std::optional<learn::Time> PlainTime(std::string_view text) {
    const std::string_view shape = "dddd-dd-ddTdd:dd:ddZ";
    if (text.size() != shape.size()) return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == 'd' ? (text[i] < '0' || text[i] > '9') : text[i] != shape[i]) return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t length) { return Number(text.substr(at, length)); };
    const long year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const long hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const long lengths[] = {31, IsLeap(year) ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12 || day < 1 || day > lengths[month - 1] || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    long days = DaysBeforeYear()[static_cast<std::size_t>(year)];
    for (long m = 1; m < month; ++m)
        days += lengths[m - 1];
    days += day - 1;
    return ((days * 24 + hour) * 60 + minute) * 60 + second;
}

std::optional<std::string> PlainCard(std::string_view text) {
    std::string card;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            card += text[i];
        } else if (i + 1 < text.size() && std::string_view("trn\\").find(text[i + 1]) != std::string_view::npos) {
            card += text[i + 1] == 't' ? '\t' : text[i + 1] == 'r' ? '\r' : text[i + 1] == 'n' ? '\n' : '\\';
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return card;
}

// The first four tab-separated fields of a line, views into it, and whether it has four: a vector
// of pieces for each line cost more than the rest of its reading under ASan.
struct Fields {
    std::array<std::string_view, 4> field;
    bool four = false;
};

Fields FirstFour(std::string_view line) {
    Fields f;
    std::size_t start = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        const std::size_t end = line.find('\t', start);
        f.field[k] = line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) {
            f.four = k == 3;
            return f;
        }
        start = end + 1;
    }
    f.four = true;
    return f;
}

std::optional<Owned> PlainLine(std::string_view line) {
    const Fields fields = FirstFour(line);
    if (!fields.four) return std::nullopt;
    const auto time = PlainTime(fields.field[0]);
    const std::string_view grade = fields.field[1];
    const std::string_view ms = fields.field[2];
    const bool msDigits =
        !ms.empty() && ms.size() <= 9 && ms.find_first_not_of("0123456789") == std::string_view::npos;
    const auto card = PlainCard(fields.field[3]);
    if (!time || grade.size() != 1 || grade[0] < '1' || grade[0] > '4' || !msDigits || !card)
        return std::nullopt;
    return Owned{*time, grade[0] - '0', static_cast<std::uint32_t>(Number(ms)), *card};
}

Reading PlainReading(std::string_view text) {
    Reading r;
    // Line by line; what follows the last line end is a line cut short, when there is any.
    std::size_t start = 0;
    for (std::size_t i = 0, end; (end = text.find('\n', start)) != std::string_view::npos; ++i, start = end + 1) {
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (i == 0 && line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
        if (i == 0 && line == "time\tgrade\tms\tcard") continue;
        if (const auto review = PlainLine(line))
            r.reviews.push_back(*review);
        else
            ++r.skipped;
    }
    if (start < text.size()) ++r.skipped;
    return r;
}

Owned Own(const learn::Review& review) {
    return {review.time, static_cast<int>(review.grade), review.answerMs, std::string(review.card)};
}

void CheckRead(const std::string& text, const std::vector<std::size_t>& pieces) {
    const Reading expected = PlainReading(text);
    Reading whole;
    whole.skipped =
        learn::ReadLog(text, [&](const learn::Review& review) { whole.reviews.push_back(Own(review)); });
    Require(whole == expected);

    Reading pieced;
    learn::LogReader reader([&](const learn::Review& review) { pieced.reviews.push_back(Own(review)); });
    const rtl::Bytes bytes =
        ArriveInPiecesCheaply(text, pieces, [&](char* data, std::size_t filled) { reader.Feed(data, filled); });
    reader.Finish(bytes.data(), bytes.size());
    pieced.skipped = reader.Skipped();
    Require(pieced == expected);

    // Every review read comes back the same from its formatted line: all of them in one log, read
    // once, rather than a read a line.
    std::string lines;
    for (const Owned& review : expected.reviews)
        lines += learn::FormatReview(
            {review.time, static_cast<learn::Grade>(review.grade), review.answerMs, review.card});
    Reading again;
    again.skipped = learn::ReadLog(lines, [&](const learn::Review& r) { again.reviews.push_back(Own(r)); });
    Require(again.skipped == 0 && again.reviews == expected.reviews);
}

// Four bytes a line: mostly well formed, now and then damaged in one place. At most 128 lines, from
// the input's first 512 bytes: each line costs its reading four times over, and more lines of the
// same kinds meet nothing new.
std::string SpelledLog(const std::uint8_t* data, std::size_t size) {
    const char* const pieces[] = {"кот", " = ", "cat", "\\t", "\\\\", "\\n",
                                  "\\r", "\\x", "\t",  "\r",  "Ё",    "\\"};
    std::string out;
    size = std::min<std::size_t>(size, 512);
    out.reserve(size * 16);
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        const std::uint32_t v =
            data[i] | data[i + 1] << 8 | data[i + 2] << 16 | std::uint32_t{data[i + 3]} << 24;
        // From the year 69 to the year 8000 or so.
        const learn::Time time = static_cast<learn::Time>(v) * 59 - 60'000'000'000;
        std::string line = learn::FormatTime(time);
        line += '\t';
        line += static_cast<char>('0' + data[i] % 6);
        line += '\t';
        line += std::to_string(v % 2000);
        line += '\t';
        const std::size_t card = line.size();
        for (std::uint32_t k = v; k > 0 && line.size() - card < 24; k /= 12)
            line += pieces[k % 12];
        line += '\n';
        switch (data[i + 1] % 16) {
        case 0: // runs into the next line
            line.pop_back();
            break;
        case 1:
            line[data[i + 2] % line.size()] = static_cast<char>(data[i + 3]);
            break;
        case 2:
            line.insert(line.size() - 1, "\r");
            break;
        case 3:
            line = "time\tgrade\tms\tcard\n";
            break;
        case 4:
            line = "\xEF\xBB\xBF" + line;
            break;
        case 5:
            line.insert(line.size() - 1, "\tforward");
            break;
        case 6:
            line = "\n";
            break;
        default:
            break;
        }
        out += line;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::vector<std::size_t> pieces;
    for (std::size_t i = 0; i < std::min<std::size_t>(size, 3); ++i)
        pieces.push_back(1 + data[i] % 53);
    if (pieces.empty()) pieces.push_back(1);
    CheckRead(bytes, pieces);
    CheckRead(SpelledLog(data, size), pieces);
    return 0;
}
