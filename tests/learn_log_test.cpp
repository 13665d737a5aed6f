// The review log: its lines, reading it (torn and bad lines, pieces as a file arrives), replaying it
// into a dictionary's cards, and appending to it durably, also from several writers at once.
#include "arriving.h"
#include "deadline.h"
#include "files.h"
#include "learn/deck.h"
#include "learn/review_log.h"
#include "learn_platform.h"
#include "platform/files.h"
#include "platform/system.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <latch>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using learn::Grade;
using learn::kDay;
using learn::kMinute;
using learn::Time;

// The instant most tests here start from; later moments are written as offsets from it, so
// kDecember16 + 58 is 04:48:00.
constexpr Time kDecember16 = 1797396422; // 2026-12-16T04:47:02Z

// A review that holds its card text as a string of its own, so it can be kept after the reader's
// callback has returned and the text read is gone. It has no direction, so comparing two of these
// says nothing about that field.
struct Owned {
    Time time;
    Grade grade;
    std::uint32_t answerMs;
    std::string card;
    bool operator==(const Owned&) const = default;
};

// GoogleTest prints values through this operator when an expectation fails. The brackets around
// the card make an empty card or trailing spaces visible.
std::ostream& operator<<(std::ostream& out, const Owned& r) {
    return out << learn::FormatTime(r.time) << " " << static_cast<int>(r.grade) << " " << r.answerMs << " ["
               << r.card << "]";
}

Owned Own(const learn::Review& review) {
    return {review.time, review.grade, review.answerMs, std::string(review.card)};
}

// What one pass over a log gives: the reviews in the order of their lines, and the number of lines
// that did not read.
struct Reading {
    std::vector<Owned> reviews;
    std::size_t skipped = 0;
};

// Reads a complete text at once. Each review is copied inside the callback, and the value that
// ReadLog returns becomes the count of skipped lines.
Reading Read(std::string_view text) {
    Reading r;
    r.skipped = learn::ReadLog(text, [&](const learn::Review& review) { r.reviews.push_back(Own(review)); });
    return r;
}

// Binary mode keeps CR and LF as they are on disk, which the exact comparisons need. A file that
// does not open gives an empty string rather than an error, so the failure shows in the comparison
// that follows.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces whatever the file held. The stream is a temporary, so it is flushed and closed by the
// end of the statement and the next call sees all the bytes.
void WriteFile(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A folder of the test's own, removed afterwards.
class Folder {
  public:
    // The random number keeps runs at the same time apart, and the test's name tells whose folder
    // it is. GoogleTest has a current test only while one runs, so a Folder has to be made inside
    // a test's body.
    Folder() {
        path_ = std::filesystem::temp_directory_path() /
                ("tolvik-learn-" + std::to_string(std::random_device{}()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Should the name be taken after all, what is there goes first, so every test starts with
        // an empty folder.
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    // The overload with an error code does not throw: an exception leaving a destructor would end
    // the whole test program, for no more than a folder left behind.
    ~Folder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::string path() const { return path_.string(); }

  private:
    std::filesystem::path path_;
};

TEST(ReviewLog, TimesInIso8601) {
    // Each pair is checked both ways. The values sit at the edges: the epoch and the second before
    // it, the end of a leap day, and the first and last seconds that a year of four digits can
    // express.
    const std::pair<Time, const char*> times[] = {
        {0, "1970-01-01T00:00:00Z"},
        {kDecember16, "2026-12-16T04:47:02Z"},
        {1835481599, "2028-02-29T23:59:59Z"},
        {-1, "1969-12-31T23:59:59Z"},
        {-62167219200, "0000-01-01T00:00:00Z"},
        {253402300799, "9999-12-31T23:59:59Z"},
    };
    for (const auto& [time, text] : times) {
        EXPECT_EQ(learn::FormatTime(time), text);
        EXPECT_EQ(learn::ParseTime(text), time) << text;
    }
    // Each text departs from the one accepted form: a day, hour, minute, second or month out of
    // range, another separator, a missing or different zone mark, small letters, a sign in place
    // of a digit, or nothing at all.
    for (const char* bad : {"2026-02-29T00:00:00Z", "2026-12-16T24:00:00Z", "2026-12-16T04:60:02Z",
                            "2026-12-16T04:47:60Z", "2026-13-01T04:47:02Z", "2026-00-10T04:47:02Z",
                            "2026-04-31T04:47:02Z", "2026-12-16 04:47:02Z", "2026-12-16T04:47:02",
                            "2026-12-16T04:47:02+00:00", "2026-12-16t04:47:02z", "+026-12-16T04:47:02Z", ""})
        EXPECT_EQ(learn::ParseTime(bad), std::nullopt) << bad;
    // One second after the last time in the table the year would need a fifth digit, and
    // formatting raises instead of writing a line that could not be read back.
    EXPECT_THROW(learn::FormatTime(253402300800), rtl::Exception);
}

TEST(ReviewLog, OneLineForEachReview) {
    EXPECT_EQ(learn::FormatReview({kDecember16, Grade::Good, 1234, "кот = cat"}),
              "2026-12-16T04:47:02Z\t3\t1234\tкот = cat\n");
    // The answer time is capped at nine digits, so 4000000000 is written as 999999999; the reader
    // refuses ten. The tab, backslash, CR and LF of the card become two characters each, so the
    // card cannot end its field or its line.
    EXPECT_EQ(learn::FormatReview({kDecember16, Grade::Again, 4'000'000'000u, "a\tb\\c\r\nd"}),
              "2026-12-16T04:47:02Z\t1\t999999999\ta\\tb\\\\c\\r\\nd\n");
}

TEST(ReviewLog, ReadsLinesAndSkipsWhatDoesNotRead) {
    // Five of these lines read and fourteen do not. The last one has all its fields and would pass
    // for a review of "кот = c"; the missing line end alone marks it as torn.
    const std::string text = std::string(learn::kLogHeader) +
                             "2026-12-16T04:47:02Z\t3\t1234\tкот = cat\n"
                             "2026-12-16T04:48:00Z\t1\t0\ta\\tb\\\\c\r\n"                 // CR LF, escapes
                             "2026-12-16T04:49:00Z\t4\t999999999\tдом = house\tforward\n" // a later column
                             "2026-12-16T04:50:00Z\t2\t15\t\n"                            // an empty card
                             "2026-12-16T04:51:00Z\t5\t15\tкот = cat\n"                   // grade 5
                             "2026-12-16T04:51:00Z\t0\t15\tкот = cat\n"                   // grade 0
                             "2026-12-16T04:51:00Z\t3\t1234567890\tкот = cat\n"           // ten digits
                             "2026-12-16T04:51:00Z\t3\t12a\tкот = cat\n"
                             "2026-12-16T04:51:00Z\t3\t\tкот = cat\n"
                             "2026-12-16T04:51:00Z\t3\t12\n" // no card
                             "2026-12-16T04:51:00Z\t33\t12\tкот = cat\n"
                             "2026-12-16T04:51:00Z 3\t12\tкот = cat\n"
                             "2026-12-16T04:51:00Z\t3\t12\tbad \\x escape\n"
                             "2026-12-16T04:51:00Z\t3\t12\tends in \\\n"
                             "\n"
                             "time\tgrade\tms\tcard\n" // a header not at the top
                             "2026-02-30T04:51:00Z\t3\t12\tкот = cat\n"
                             "2026-12-16T04:52:00Z\t3\t77\tпоследняя = last\n"
                             "2026-12-16T04:53:00Z\t3\t12\tкот = c"; // torn
    const Reading r = Read(text);
    // The offsets are seconds after 04:47:02: 04:49:00 is 118 and 04:52:00 is 298. The second card
    // shows that the CR before the LF is not part of the text and that the escapes are undone.
    const std::vector<Owned> expected{
        {kDecember16, Grade::Good, 1234, "кот = cat"},
        {kDecember16 + 58, Grade::Again, 0, "a\tb\\c"},
        {kDecember16 + 118, Grade::Easy, 999999999, "дом = house"},
        {kDecember16 + 178, Grade::Hard, 15, ""},
        {kDecember16 + 298, Grade::Good, 77, "последняя = last"},
    };
    EXPECT_EQ(r.reviews, expected);
    EXPECT_EQ(r.skipped, 14u);
}

TEST(ReviewLog, HeaderAndByteOrderMarkAtTheTop) {
    const std::string line = "2026-12-16T04:47:02Z\t3\t1234\tкот = cat\n";
    // The number is how many lines are to be skipped. A header counts as one only when it matches
    // as a whole: the last case lacks a column, so its first line is an ordinary line that does
    // not read.
    const std::pair<std::string, std::size_t> cases[] = {
        {"", 0},
        {std::string(learn::kLogHeader), 0},
        {"\xEF\xBB\xBF" + std::string(learn::kLogHeader) + line, 0},
        {"time\tgrade\tms\tcard\r\n" + line, 0},
        {line, 0}, // no header: the first line is a review like any
        {"\xEF\xBB\xBF" + line, 0},
        {"time\tgrade\tms\n" + line, 1},
    };
    for (const auto& [text, skipped] : cases) {
        const Reading r = Read(text);
        EXPECT_EQ(r.skipped, skipped) << text;
        // The review line is the only text here with this word, so its presence tells whether one
        // review or none is expected.
        EXPECT_EQ(r.reviews.size(), text.find("кот") == std::string::npos ? 0u : 1u) << text;
    }
}

TEST(ReviewLog, PiecesReadAsTheWhole) {
    std::string text(learn::kLogHeader);
    // Cards with Cyrillic letters, escaped tabs and escaped backslashes, so that small pieces end
    // in the middle of a letter, an escape or a field.
    for (int i = 0; i < 40; ++i)
        text += learn::FormatReview({kDecember16 + i * kMinute, learn::kGrades[i % 4],
                                     static_cast<std::uint32_t>(i),
                                     i % 3 ? "строка\t" + std::to_string(i) : "back\\slash"});
    text += "2026-12-16T04:47:02Z\t3\t1"; // torn
    const Reading whole = Read(text);
    // Pieces of one byte put a boundary at every possible place; the larger ones bring parts of
    // several lines, or many lines, at once.
    for (const std::size_t piece : {1, 2, 7, 31, 64, 1000}) {
        Reading pieced;
        learn::LogReader reader([&](const learn::Review& review) { pieced.reviews.push_back(Own(review)); });
        const rtl::Bytes bytes =
            ArriveInPieces(text, {piece}, [&](char* data, std::size_t filled) { reader.Feed(data, filled); });
        // While bytes still arrive, a line without its end may yet be completed. Finish says that
        // no more will come, so the unfinished tail can be counted as skipped.
        reader.Finish(bytes.data(), bytes.size());
        EXPECT_EQ(pieced.reviews, whole.reviews) << piece;
        EXPECT_EQ(reader.Skipped(), whole.skipped) << piece;
    }
    // Fixes the whole reading as well: two readings that both found nothing would agree with each
    // other too.
    EXPECT_EQ(whole.reviews.size(), 40u);
    EXPECT_EQ(whole.skipped, 1u);
}

TEST(Deck, OneCardForEachDistinctLine) {
    // The third line repeats the first and gets no card, so the empty line is card 2 and the last
    // line card 3. A card's line is still its index in the dictionary, hence 4 for card 3.
    const learn::Deck deck(std::vector<std::string>{"кот = cat", "дом = house", "кот = cat", "", "a\tb = c"});
    ASSERT_EQ(deck.size(), 4u);
    EXPECT_EQ(deck.Text(1), "дом = house");
    EXPECT_EQ(deck[3].line, 4);
    EXPECT_EQ(deck.Find("кот = cat"), 0);
    EXPECT_EQ(deck.Find("a\tb = c"), 3);
    EXPECT_EQ(deck.Find(""), 2);
    // The beginning of a line is not a match; Find gives -1 for a text that has no card.
    EXPECT_EQ(deck.Find("кот = ca"), -1);
    // A large dictionary keeps finding every line.
    std::vector<std::string> lines;
    // All these lines differ, so each card's index equals its line's and can be compared with i
    // directly.
    for (int i = 0; i < 5000; ++i)
        lines.push_back("слово " + std::to_string(i) + " = word");
    const learn::Deck large(lines);
    for (int i = 0; i < 5000; i += 7)
        EXPECT_EQ(large.Find(lines[static_cast<std::size_t>(i)]), i);
}

// The reverse card, the translation asked for its word, is marked by a fifth field; a line without it,
// as every older program wrote, or with another word there, is of the word asked for its translation.
TEST(ReviewLog, TheDirectionOfACard) {
    using learn::Direction;
    EXPECT_EQ(learn::FormatReview({kDecember16, Grade::Good, 12, "кот = cat", Direction::Reverse}),
              "2026-12-16T04:47:02Z\t3\t12\tкот = cat\treverse\n");
    // Only the exact word in the fifth field turns the card round; "reversed" does not. Columns
    // after it are ignored, and an unknown or empty fifth field leaves the line a forward review
    // that still reads.
    const struct {
        const char* tail;
        Direction direction;
    } cases[] = {
        {"", Direction::Forward},
        {"\treverse", Direction::Reverse},
        {"\treverse\tlater", Direction::Reverse},
        {"\t", Direction::Forward},
        {"\tforward", Direction::Forward},
        {"\treversed", Direction::Forward},
    };
    for (const auto& c : cases) {
        std::vector<Direction> read;
        const std::string line = "2026-12-16T04:47:02Z\t3\t12\tкот = cat" + std::string(c.tail) + "\n";
        EXPECT_EQ(learn::ReadLog(line,
                                 [&](const learn::Review& review) {
                                     // The card must end at its tab, with no part of the fifth
                                     // field in it.
                                     EXPECT_EQ(review.card, "кот = cat");
                                     read.push_back(review.direction);
                                 }),
                  0u);
        EXPECT_EQ(read, std::vector<Direction>{c.direction}) << c.tail;
    }
}

// Each direction asked is a card of its own: with both, a line's card of the word comes first.
TEST(Deck, ACardForEachDirectionAsked) {
    using learn::Asking;
    using learn::Direction;
    // With both directions the two distinct lines give four cards: 0 and 1 for the first line, 2
    // and 3 for the second, forward before reverse. The repeated third line adds none.
    const std::vector<std::string> lines{"кот = cat", "дом = house", "кот = cat"};
    const learn::Deck both(lines, Asking::Both);
    ASSERT_EQ(both.size(), 4u);
    EXPECT_EQ(both.Find("дом = house", Direction::Forward), 2);
    EXPECT_EQ(both.Find("дом = house", Direction::Reverse), 3);
    EXPECT_EQ(both[3].direction, Direction::Reverse);
    EXPECT_EQ(both[3].line, 1);
    EXPECT_EQ(both.Text(3), "дом = house");
    const learn::Deck reverse(lines, Asking::Reverse);
    ASSERT_EQ(reverse.size(), 2u);
    EXPECT_EQ(reverse.Find("кот = cat", Direction::Reverse), 0);
    EXPECT_EQ(reverse.Find("кот = cat", Direction::Forward), -1);
    // Holds asks whether the dictionary has the whole line, whatever directions its cards have,
    // while Find also needs the direction to match.
    EXPECT_TRUE(reverse.Holds("кот = cat"));
    EXPECT_FALSE(reverse.Holds("кот"));
    // A review of one direction leaves the other card new.
    learn::Deck graded(lines, Asking::Both);
    const learn::Scheduler scheduler;
    // Apply returns true when the review has a card here. One grade of Easy takes the reverse card
    // from new straight to review, and the forward card of the same line stays untouched.
    EXPECT_TRUE(graded.Apply({kDecember16, Grade::Easy, 0, "кот = cat", Direction::Reverse}, scheduler));
    EXPECT_EQ(graded[0].state.phase, learn::Phase::New);
    EXPECT_EQ(graded[1].state.phase, learn::Phase::Review);
    learn::Deck forwardOnly(lines);
    // With the forward cards alone the same review has nowhere to go, and Apply says so by
    // returning false.
    EXPECT_FALSE(
        forwardOnly.Apply({kDecember16, Grade::Easy, 0, "кот = cat", Direction::Reverse}, scheduler));
}

// A learner's grades, as the review tab gives them: each appended to the log, then taken into the
// card. Reading the log back into the same dictionary gives the same states.
TEST(Deck, ReplayGivesTheStatesOfTheGradesMadeLive) {
    const Folder folder;
    const std::string log = folder / "reviews.tsv";
    const std::vector<std::string> lines{"кот = cat", "дом = house", "tab\there = x", "back\\slash = y",
                                         "кот = cat"};
    const learn::Scheduler scheduler(learn::Parameters{},
                                     learn::Calendar([](Time) { return 3 * learn::kHour; }));
    learn::Deck live(lines);
    Time now = kDecember16;
    std::uint32_t seed = 7;
    for (int i = 0; i < 200; ++i) {
        // A fixed seed makes every run give the same grades, and unsigned arithmetic wraps around
        // without harm. Different bits choose the card (0 to 3, as the five lines make four
        // cards), the grade, the delay and the answer time, which stays below 4096.
        seed = seed * 1103515245u + 12345u;
        const std::size_t card = seed >> 8 & 3;
        const learn::CardState& state = live[card].state;
        // Time never goes back. It moves on by up to 4095 seconds, and to the card's due time if
        // that is later; a new card has no due time to wait for.
        now = std::max(now + (seed >> 4 & 0xFFF), state.phase == learn::Phase::New ? now : state.due);
        const learn::Review review{now, learn::kGrades[seed >> 16 & 3], seed >> 20, live.Text(card)};
        platform::AppendLine(log, learn::kLogHeader, learn::FormatReview(review));
        ASSERT_TRUE(live.Apply(review, scheduler));
    }
    // A grade of a line this dictionary does not have is passed over.
    platform::AppendLine(log, learn::kLogHeader, learn::FormatReview({now, Grade::Good, 5, "чужая = other"}));

    learn::Deck replayed(lines);
    // The bytes are passed on through the callback as the file is read. The foreign line appended
    // above is well formed, so it does not count among the skipped ones even though no card takes
    // it.
    const std::size_t skipped =
        learn::ReplayLogFile(replayed, scheduler, [&](const rtl::BytesArrived& arrived) {
            return platform::ReadWholeFile(log, arrived);
        });
    EXPECT_EQ(skipped, 0u);
    ASSERT_EQ(replayed.size(), live.size());
    for (std::size_t i = 0; i < live.size(); ++i) {
        const learn::CardState &a = live[i].state, &b = replayed[i].state;
        // Makes sure that every card had enough grades for the comparison to mean something.
        EXPECT_GT(a.reps, 10) << i;
        EXPECT_EQ(a.phase, b.phase) << i;
        // Compared exactly, not within a tolerance: the same scheduler fed the same reviews in the
        // same order must give the same numbers. This breaks if a grade depends on something the
        // log does not carry.
        EXPECT_EQ(a.stability, b.stability) << i;
        EXPECT_EQ(a.difficulty, b.difficulty) << i;
        EXPECT_EQ(a.due, b.due) << i;
        EXPECT_EQ(a.reps, b.reps) << i;
        EXPECT_EQ(a.lapses, b.lapses) << i;
        EXPECT_EQ(a.firstReview, b.firstReview) << i;
    }
    // The same text replayed at once, and progress following a line into another dictionary.
    learn::Deck other(std::vector<std::string>{"новое = new", "дом = house"});
    // Reviews find their cards by the text of the line, not by position: "новое = new" comes first
    // here and stays unreviewed, though the log has many reviews of the first card of the other
    // dictionary.
    EXPECT_EQ(learn::ReplayLog(other, scheduler, ReadFile(log)), 0u);
    EXPECT_EQ(other[1].state.due, live[1].state.due);
    EXPECT_EQ(other[0].state.reps, 0);
}

TEST(AppendLine, WritesTheHeaderOnceAndMakesTheFolders) {
    const Folder folder;
    const std::string log = folder / "a/b/reviews.tsv";
    // Neither "a" nor "a/b" exists yet, so the first append has to make both.
    platform::AppendLine(log, "HEADER\n", "one\n");
    platform::AppendLine(log, "HEADER\n", "two\n");
    EXPECT_EQ(ReadFile(log), "HEADER\none\ntwo\n");
    // An empty file counts as new.
    WriteFile(folder / "empty", "");
    platform::AppendLine(folder / "empty", "HEADER\n", "one\n");
    EXPECT_EQ(ReadFile(folder / "empty"), "HEADER\none\n");
}

// A line cut short by a crash is ended before the next one, which stays whole; the reader then
// skips the short one alone.
TEST(AppendLine, EndsALineCutShortFirst) {
    const Folder folder;
    const std::string log = folder / "reviews.tsv";
    const std::string first = learn::FormatReview({kDecember16, Grade::Good, 100, "кот = cat"});
    const std::string next = learn::FormatReview({kDecember16 + kDay, Grade::Easy, 200, "кот = cat"});
    // The first 25 characters are the time, the grade and "10" of the answer time 100, so the file
    // ends inside a field and has no line end.
    WriteFile(log, std::string(learn::kLogHeader) + first + first.substr(0, 25));
    platform::AppendLine(log, learn::kLogHeader, next);
    // One line end comes between the stump and the new line. Without it the two would join into a
    // single line and the new grade would be lost with the old one.
    EXPECT_EQ(ReadFile(log), std::string(learn::kLogHeader) + first + first.substr(0, 25) + "\n" + next);
    const Reading r = Read(ReadFile(log));
    EXPECT_EQ(r.skipped, 1u);
    ASSERT_EQ(r.reviews.size(), 2u);
    EXPECT_EQ(r.reviews[1].grade, Grade::Easy);
}

TEST(AppendLine, AFileThatCannotBeWrittenRaisesWithTheReason) {
    const Folder folder;
    WriteFile(folder / "file", "x");
    // Two ways to fail: the path is itself a folder, or it goes through a regular file as if that
    // were a folder.
    for (const std::string& path : {folder.path(), folder / "file" + "/reviews.tsv"}) {
        try {
            platform::AppendLine(path, "HEADER\n", "line\n");
            ADD_FAILURE() << path << " was written";
        } catch (const rtl::Exception& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(path + ": ", 0), 0u) << message;
            EXPECT_GT(message.size(), path.size() + 2) << "a reason after the path";
        }
    }
    EXPECT_EQ(ReadFile(folder / "file"), "x");
    // A line must bring its own end. The refusal comes before the file is created, as the next
    // check shows.
    EXPECT_THROW(platform::AppendLine(folder / "log", "HEADER\n", "no line end"), rtl::Exception);
    EXPECT_FALSE(std::filesystem::exists(folder / "log"));
}

// A review log that is no regular file is never written: the buffer of a FIFO that nobody reads
// would fill and hold the grade, a device would swallow it. The reason says what the path names.
TEST(AppendLine, APathThatIsNoRegularFileIsRefused) {
    const Folder folder;
    // Opening or filling a FIFO that nobody reads can block for good, so the loop runs under a
    // time limit.
    const Deadline deadline(std::chrono::seconds(60), "an append to a path that is no regular file");
    for (const NotAFile& c : NotRegularFiles(folder.path())) {
        SCOPED_TRACE(c.path);
        try {
            platform::AppendLine(c.path, "HEADER\n", "line\n");
            ADD_FAILURE() << "it was written";
        } catch (const rtl::Exception& error) {
            // The whole message is compared: the path, what the path names, and that it is not a
            // regular file.
            EXPECT_EQ(std::string(error.what()), c.path + ": это " + c.kind + ", а не обычный файл");
        }
    }
}

// Writers that start at once on a new file: one header, every line whole, none lost, each writer's
// lines in its own order. Several rounds, each on a file of its own, as the race over who writes the
// header is won in the first moments.
TEST(AppendLine, WritersAtOnceUnderTheLock) {
    const Folder folder;
    constexpr int kRounds = 20, kWriters = 4, kLines = 25;
    const auto card = [](int writer, int line) {
        // Lines of different lengths, so that a mix of two would show.
        return "писатель " + std::to_string(writer) + " строка " + std::to_string(line) + " =" +
               std::string(static_cast<std::size_t>(line % 50), 'x');
    };
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string log = folder / ("reviews" + std::to_string(round) + ".tsv");
        // Counts the writers alone; the main thread does not wait on it. Each writer stops at the
        // latch until the last has arrived, so the first appends fall together.
        std::latch start(kWriters);
        std::atomic<int> failures{0};
        std::vector<std::thread> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.emplace_back([&, w] {
                start.arrive_and_wait();
                for (int i = 0; i < kLines; ++i) {
                    try {
                        platform::AppendLine(
                            log, learn::kLogHeader,
                            learn::FormatReview({kDecember16 + i, Grade::Good, 1, card(w, i)}));
                    } catch (const rtl::Exception&) {
                        // An exception that left a thread's function would end the program, so
                        // failures are counted here and checked after the join. The counter is
                        // atomic because several writers may raise it at once.
                        ++failures;
                    }
                }
            });
        for (std::thread& writer : writers)
            writer.join();
        EXPECT_EQ(failures, 0);
        const std::string text = ReadFile(log);
        EXPECT_EQ(text.rfind(learn::kLogHeader, 0), 0u);
        // Searching from the second byte finds a second header anywhere after the one at the top.
        EXPECT_EQ(text.find(learn::kLogHeader, 1), std::string::npos);
        const Reading r = Read(text);
        EXPECT_EQ(r.skipped, 0u);
        ASSERT_EQ(r.reviews.size(), static_cast<std::size_t>(kWriters * kLines));
        // For each writer, the number of the line expected next. Writers may interleave freely,
        // but each one's lines must come as 0, 1, 2 and so on.
        int next[kWriters] = {};
        for (const Owned& review : r.reviews) {
            // The writer's number is the single digit after the prefix, whose size is in bytes, as
            // the index needs. This holds for up to ten writers, and the check below guards the
            // use of w as an index.
            const int w = review.card[std::string("писатель ").size()] - '0';
            ASSERT_TRUE(w >= 0 && w < kWriters) << review;
            EXPECT_EQ(review.card, card(w, next[w]));
            EXPECT_EQ(review.time, kDecember16 + next[w]);
            ++next[w];
        }
    }
}

TEST(AppendLine, TheReviewLogLivesInTheProgramsDataFolder) {
    const Folder folder;
    // The expected path comes from a helper given this test's folder rather than being spelled out
    // here, and the two are compared as whole strings.
    const std::string expected = ReviewLogPathIn(folder.path());
    EXPECT_EQ(platform::ReviewLogPath(), expected);
}

} // namespace
