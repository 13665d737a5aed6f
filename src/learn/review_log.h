#pragma once
// The review log, the one store of what the learner knows: UTF-8 text, one line for each grade,
// tab-separated: the time of the review (UTC, ISO 8601 to the second), the grade (1 to 4), the time
// taken to answer in milliseconds, and the card, which is the dictionary line as the modes show it
// (a tab, backslash, CR or LF in it written as \t, \\, \r or \n). The first line names the columns.
// A fifth field "reverse" marks a review of the card that asks the other way round, the translation
// for its word; a line without it, as every line was before there were two ways, or with anything
// else there, asks the word for its translation. Further fields are passed over, so that a column
// added later leaves this reader working.
#include "learn/calendar.h"
#include "learn/fsrs.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace learn {

inline constexpr std::string_view kLogHeader = "time\tgrade\tms\tcard\n";
// The longest time to answer the log keeps: nine digits.
inline constexpr std::uint32_t kMaxAnswerMs = 999'999'999;

// Which way round a card asks: the word for its translation, or the translation for its word.
enum class Direction : std::uint8_t { Forward, Reverse };

struct Review {
    Time time = 0;
    Grade grade = Grade::Good;
    std::uint32_t answerMs = 0;
    std::string_view card;
    Direction direction = Direction::Forward;
};

// "2026-12-16T04:47:02Z"; raises rtl::Exception for a moment outside the years 0000 to 9999.
std::string FormatTime(Time time);
// The moment of such a text, exactly as FormatTime writes it; nullopt for anything else.
std::optional<Time> ParseTime(std::string_view text);
// The review's line, line end included; a longer time to answer is written as kMaxAnswerMs.
std::string FormatReview(const Review& review);

// Reads a log as it arrives, a piece at a time, and hands each review to `take` in the order of the
// lines. A line that does not read as a review is skipped and counted, and so is a last line without
// its line end: the one that was being written when a program stopped.
class LogReader {
  public:
    // The review's card is valid during the call only.
    using Take = std::function<void(const Review&)>;
    explicit LogReader(Take take);

    // Reads the lines of text[0..filled) that are complete and not yet read. The text may have moved
    // since the last call; what was there is still there.
    void Feed(const char* text, std::size_t filled);
    // Reads the rest of the text, which is all there is.
    void Finish(const char* text, std::size_t size);
    std::size_t Skipped() const { return skipped_; }

  private:
    void Line(std::string_view line);
    // The review a line holds; false when it holds none.
    bool Parse(std::string_view line, Review& review);
    // The moment of the line's first 20 bytes, as ParseTime reads it.
    std::optional<learn::Time> TimeOf(std::string_view text);

    Take take_;
    std::size_t at_ = 0;      // where the next line starts
    std::size_t searched_ = 0; // how far the line end has been looked for, so that a long line is not
                               // searched again from its start with every piece
    bool first_ = true;
    std::size_t skipped_ = 0;
    std::string unescaped_;
    std::array<char, 10> date_{}; // the date of the line before, and its days since 1970
    std::optional<std::int64_t> days_;
};

// All the reviews of a log's text, in order; returns how many lines were skipped.
std::size_t ReadLog(std::string_view text, const LogReader::Take& take);

} // namespace learn
