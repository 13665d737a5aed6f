/*
 * Writes reviews as tab-separated lines and reads them back. LogReader cuts a growing buffer into
 * lines, parses each one and hands the good ones to its callback, counting the rest as skipped;
 * Feed may be called many times, and Finish closes the log. The small parsers index their text
 * directly and rely on their callers for its length. Escaping on the way out and unescaping on the
 * way in must stay exact inverses, or a card would no longer match its dictionary line.
 */
#include "learn/review_log.h"

#include "rtl/errors.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace learn {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kTimeLength = 20; // 2026-12-16T04:47:02Z
constexpr std::string_view kReverse = "reverse";

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar (H. Hinnant's days_from_civil).
std::int64_t DaysFromCivil(std::int64_t year, unsigned month, unsigned day) {
    // January and February count as the end of the year before, so that a leap day falls last in
    // the shifted year.
    year -= month <= 2;
    const std::int64_t era = FloorDiv(year, 400);
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    // Days since 1 March. For 16 December the month term is (153 * 9 + 2) / 5 = 275, and 15 more
    // days give 290.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 400 years have 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01, so that date comes out as 0.
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

struct Date {
    std::int64_t year;
    unsigned month;
    unsigned day;
};

Date CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = FloorDiv(days, 146097);
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    // Takes out the leap days before dividing by 365. The last day of an era, 146096, becomes
    // 145999 and so still falls in year 399 rather than 400.
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    // Months counted from March as 0. Day 290 gives 1452 / 153 = 9, which is December, and the
    // next line gives the 16th.
    const unsigned shifted = (5 * dayOfYear + 2) / 153;
    const unsigned day = dayOfYear - (153 * shifted + 2) / 5 + 1;
    const unsigned month = shifted < 10 ? shifted + 3 : shifted - 9;
    return {static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2), month, day};
}

unsigned DaysInMonth(std::int64_t year, unsigned month) {
    // By this rule 2000 has a 29 February and 1900 has none.
    if (month == 2) return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 29 : 28;
    return month == 4 || month == 6 || month == 9 || month == 11 ? 30 : 31;
}

// The number of `count` digits at `at`, or -1.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        // A character below '0' wraps round to a large unsigned number, so the one comparison
        // refuses characters on both sides of the digits.
        const unsigned digit = static_cast<unsigned char>(text[i]) - unsigned{'0'};
        if (digit > 9) return -1;
        value = value * 10 + static_cast<int>(digit);
    }
    return value;
}

// Fills the digits from the right and pads with zeros, so 4 in two places is "04". The value must
// not be negative, and digits beyond `count` are lost.
void AppendDigits(std::string& out, long long value, int count) {
    char digits[24];
    for (int i = count - 1; i >= 0; --i, value /= 10)
        digits[i] = static_cast<char>('0' + value % 10);
    out.append(digits, static_cast<std::size_t>(count));
}

constexpr std::size_t kDateLength = 10; // 2026-12-16

// Days since 1970 of "2026-12-16".
std::optional<std::int64_t> ParseDate(std::string_view text) {
    if (text[4] != '-' || text[7] != '-') return std::nullopt;
    const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
    if (year < 0 || month < 1 || month > 12 || day < 1) return std::nullopt;
    // The month has to be checked first; this then refuses dates such as 2026-02-29.
    if (static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month))) return std::nullopt;
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

// Seconds into the day of "T04:47:02Z".
std::optional<Time> ParseClock(std::string_view text) {
    if (text[0] != 'T' || text[3] != ':' || text[6] != ':' || text[9] != 'Z') return std::nullopt;
    const int hour = Digits(text, 1, 2), minute = Digits(text, 4, 2), second = Digits(text, 7, 2);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    return hour * kHour + minute * kMinute + second;
}

// The time to answer: one to nine digits.
std::optional<std::uint32_t> ParseAnswerMs(std::string_view text) {
    // Nine digits are at most 999999999, which fits the int that Digits builds.
    if (text.empty() || text.size() > 9) return std::nullopt;
    const int value = Digits(text, 0, text.size());
    if (value < 0) return std::nullopt;
    return static_cast<std::uint32_t>(value);
}

// The card's text with its escapes undone into `out`; false for a backslash that starts no escape.
bool Unescape(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        // Steps onto the character after the backslash; a backslash that ends the text has none
        // and makes the card unreadable.
        if (++i == text.size()) return false;
        switch (text[i]) {
        case 't':
            out += '\t';
            break;
        case 'r':
            out += '\r';
            break;
        case 'n':
            out += '\n';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            return false;
        }
    }
    return true;
}

// The direction of the fields after the card: "reverse", or the word asked for its translation, as
// every line without the field was.
Direction DirectionOf(std::string_view fields) {
    return fields.substr(0, fields.find('\t')) == kReverse ? Direction::Reverse : Direction::Forward;
}

// Tabs and line feeds separate fields and lines, so they cannot stand raw in a card. The backslash
// is doubled, or a card holding a backslash and a t would come back with a tab.
void AppendEscaped(std::string& out, std::string_view card) {
    for (const char c : card) {
        switch (c) {
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            out += c;
        }
    }
}

} // namespace

std::string FormatTime(Time time) {
    // Rounding down keeps the second of the day from going negative before 1970: time -1 is the
    // last second of 1969-12-31.
    const std::int64_t days = FloorDiv(time, kDay);
    const Time second = time - days * kDay;
    const Date date = CivilFromDays(days);
    if (date.year < 0 || date.year > 9999) throw rtl::Exception("a time outside the years 0000 to 9999");
    std::string out;
    out.reserve(kTimeLength);
    AppendDigits(out, date.year, 4);
    out += '-';
    AppendDigits(out, date.month, 2);
    out += '-';
    AppendDigits(out, date.day, 2);
    out += 'T';
    AppendDigits(out, second / kHour, 2);
    out += ':';
    AppendDigits(out, second / kMinute % 60, 2);
    out += ':';
    AppendDigits(out, second % 60, 2);
    out += 'Z';
    return out;
}

std::optional<Time> ParseTime(std::string_view text) {
    if (text.size() != kTimeLength) return std::nullopt;
    const auto days = ParseDate(text.substr(0, kDateLength));
    const auto second = ParseClock(text.substr(kDateLength));
    if (!days || !second) return std::nullopt;
    return *days * kDay + *second;
}

std::string FormatReview(const Review& review) {
    std::string line = FormatTime(review.time);
    line += '\t';
    line += static_cast<char>('0' + static_cast<int>(review.grade));
    line += '\t';
    // A 32-bit number can have ten digits, while ParseAnswerMs takes nine at most, so the cap
    // matters to reading the line back.
    line += std::to_string(std::min(review.answerMs, kMaxAnswerMs));
    line += '\t';
    AppendEscaped(line, review.card);
    // The word asked for its translation is written as it always was, so that a log that never asked
    // the other way round reads the same in any version of the program.
    if (review.direction == Direction::Reverse) {
        line += '\t';
        line += kReverse;
    }
    line += '\n';
    return line;
}

LogReader::LogReader(Take take) : take_(std::move(take)) {}

// `text` is the whole log so far, not just the new piece. Only offsets are kept between calls:
// `at_` is where the first unhandled line starts, `searched_` how far a line end was looked for.
// After "abc", the buffer "abc\nde" is searched from 3, gives the line "abc" and leaves `at_` at
// 4.
void LogReader::Feed(const char* text, std::size_t filled) {
    while (at_ < filled) {
        const std::size_t from = std::max(at_, searched_);
        if (from >= filled) return;
        const void* end = std::memchr(text + from, '\n', filled - from);
        if (!end) {
            searched_ = filled;
            return;
        }
        const std::size_t length = static_cast<std::size_t>(static_cast<const char*>(end) - (text + at_));
        Line(std::string_view(text + at_, length));
        at_ += length + 1;
    }
}

void LogReader::Finish(const char* text, std::size_t size) {
    Feed(text, size);
    // A last line without its line end was cut short.
    if (at_ < size) ++skipped_;
    // Marks the tail as handled, so that finishing again would not count it twice.
    at_ = size;
}

void LogReader::Line(std::string_view line) {
    // A file saved again by an editor may have gained CR LF line ends and a byte-order mark.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (first_) {
        first_ = false;
        if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        // The line comes without its line end, so the header is compared without its last
        // character. A first line that is no header is read as a review.
        if (line == kLogHeader.substr(0, kLogHeader.size() - 1)) return;
    }
    Review review;
    if (Parse(line, review))
        take_(review);
    else
        ++skipped_;
}

// time TAB grade TAB ms TAB card [TAB direction [TAB later fields]]
bool LogReader::Parse(std::string_view line, Review& review) {
    constexpr std::size_t kGradeAt = kTimeLength + 1, kMsAt = kTimeLength + 3;
    // The time fills 0 to 19, the grade stands at 21 and the milliseconds start at 23, so this
    // length check must come before the fixed positions are read.
    if (line.size() <= kMsAt || line[kTimeLength] != '\t' || line[kGradeAt + 1] != '\t') return false;
    const char grade = line[kGradeAt];
    const std::size_t msEnd = line.find('\t', kMsAt);
    if (grade < '1' || grade > '4' || msEnd == std::string_view::npos) return false;
    const auto time = TimeOf(line.substr(0, kTimeLength));
    const auto answerMs = ParseAnswerMs(line.substr(kMsAt, msEnd - kMsAt));
    if (!time || !answerMs) return false;
    std::string_view card = line.substr(msEnd + 1);
    const std::size_t cardEnd = card.find('\t');
    const Direction direction =
        DirectionOf(cardEnd == std::string_view::npos ? std::string_view() : card.substr(cardEnd + 1));
    card = card.substr(0, cardEnd);
    // A card without escapes stays a view into the log. An unescaped one points into a buffer that
    // the next such card overwrites, so the callback must copy a text it wants to keep.
    if (card.find('\\') != std::string_view::npos) {
        if (!Unescape(card, unescaped_)) return false;
        card = unescaped_;
    }
    review = {*time, static_cast<Grade>(grade - '0'), *answerMs, card, direction};
    return true;
}

// Lines come in the order of time, so most share their date with the line before.
std::optional<Time> LogReader::TimeOf(std::string_view text) {
    const std::string_view date = text.substr(0, kDateLength);
    if (date != std::string_view(date_.data(), date_.size())) {
        std::copy(date.begin(), date.end(), date_.begin());
        // A date that does not parse is remembered too, so the lines that repeat it are refused
        // without parsing it again.
        days_ = ParseDate(date);
    }
    const auto second = ParseClock(text.substr(kDateLength));
    if (!days_ || !second) return std::nullopt;
    return *days_ * kDay + *second;
}

std::size_t ReadLog(std::string_view text, const LogReader::Take& take) {
    LogReader reader(take);
    // With the whole text at hand no Feed is needed first, as Finish feeds it itself.
    reader.Finish(text.data(), text.size());
    return reader.Skipped();
}

} // namespace learn
