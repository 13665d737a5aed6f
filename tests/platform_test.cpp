/*
 * Drives the platform layer through its headless front end and checks timers, number fields,
 * labels, form sizing, error dispatch, font sizes and whole-file writing. Tests that depend on the
 * clock, the recorded boxes or the beeps begin with headless::Reset, because that state is shared
 * by the process. They then cause events with Advance, Click, Type or Post and read back tick
 * times, captions and Boxes(). Time is simulated, so exact millisecond values can be compared. The
 * file-writing test works on a real temporary folder and is built only outside Windows.
 */
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

using namespace platform;

namespace {

// Records the clock reading at each tick, so a test compares the whole history of ticks and not
// just their number. Reset puts the clock at 0, which makes the expected times absolute.
class TimerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::Reset();
        timer.SetEnabled(false);
        timer.OnTimer = [this] { ticks.push_back(headless::Now()); };
    }
    // Keeps its default interval of 1000 ms unless a test sets another.
    TTimer timer{"Timer"};
    std::vector<std::uint64_t> ticks;
};

// Enabled at 100, it ticks at 1100 and 2100; the clock stops at 2600, before the third tick at
// 3100.
TEST_F(TimerTest, FirstTickComesOneIntervalAfterEnabling) {
    headless::Advance(100);
    timer.SetEnabled(true);
    headless::Advance(2500);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1100, 2100}));
}

// The clock ends at 1100. Had either repeated call restarted the wait at 600, the first tick would
// fall at 1600 and the list would be empty.
TEST_F(TimerTest, EnablingTwiceOrTheSameIntervalKeepsTheCountdown) {
    timer.SetEnabled(true);
    headless::Advance(600);
    timer.SetEnabled(true);
    timer.SetInterval(1000);
    headless::Advance(500);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000}));
}

// The 600 ms already waited are dropped: the new wait runs from 600, giving 900, 1200 and 1500.
TEST_F(TimerTest, NewIntervalRestartsTheCountdown) {
    timer.SetEnabled(true);
    headless::Advance(600);
    timer.SetInterval(300);
    headless::Advance(1000);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{900, 1200, 1500}));
}

// Enabled and armed are separate states. With interval 0 the timer is enabled but waits for
// nothing; setting 50 at 10000 arms it from that moment, without another SetEnabled.
TEST_F(TimerTest, ZeroDisarmsWhileStayingEnabled) {
    timer.SetEnabled(true);
    timer.SetInterval(0);
    headless::Advance(10000);
    EXPECT_TRUE(ticks.empty());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.Armed());
    timer.SetInterval(50);
    headless::Advance(100);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{10050, 10100}));
}

// -1 becomes 4294967295 ms, nearly 50 days, so a simulated day passes without a tick.
TEST_F(TimerTest, NegativeFieldValueIsAHugeUnsignedInterval) {
    timer.SetEnabled(true);
    timer.SetInterval(static_cast<std::uint32_t>(std::int32_t{-1}));
    EXPECT_EQ(timer.Interval(), 4294967295u);
    headless::Advance(24 * 3600 * 1000);
    EXPECT_TRUE(ticks.empty());
}

// Disarmed() goes by the sign of the pause as a signed number, not by the size of the unsigned
// interval: -1 counts as disarmed although Interval() would be huge. INT32_MAX is the largest
// pause that still counts as armed.
TEST_F(TimerTest, APauseOfZeroOrLessLeavesItDisarmed) {
    struct Case {
        std::int32_t pause;
        bool disarmed;
    };
    const Case cases[] = {{1000, false}, {1, false}, {INT32_MAX, false},
                          {0, true},     {-1, true}, {INT32_MIN, true}};
    timer.SetEnabled(true);
    for (const auto& c : cases) {
        timer.SetInterval(static_cast<std::uint32_t>(c.pause));
        EXPECT_EQ(timer.Disarmed(), c.disarmed) << c.pause;
    }
}

// The first wait is the old 1000 ms; the ticks after it come 250 ms apart. Setting 250 again in
// later ticks does not disturb that rhythm.
TEST_F(TimerTest, IntervalSetInsideTheTickGovernsTheNextWait) {
    timer.OnTimer = [this] {
        ticks.push_back(headless::Now());
        timer.SetInterval(250);
    };
    timer.SetEnabled(true);
    headless::Advance(1600);
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 1250, 1500}));
}

// The handler holds the thread from 100 to 1100. The ticks due at 200, 300 and so on up to 1100
// merge into one, and the next wait is counted from 1100.
TEST_F(TimerTest, LateTicksAreNotPiledUp) {
    timer.SetInterval(100);
    bool blockOnce = true;
    timer.OnTimer = [&] {
        ticks.push_back(headless::Now());
        if (blockOnce) {
            blockOnce = false;
            Sleep(1000); // the GUI thread is busy for ten intervals
        }
    };
    timer.SetEnabled(true);
    headless::Advance(1250);
    // One late tick right after the block, then the rhythm again from there.
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{100, 1100, 1200}));
}

TEST_F(TimerTest, DisabledTimerNeverTicks) {
    timer.SetEnabled(true);
    headless::Advance(500);
    timer.SetEnabled(false);
    headless::Advance(5000);
    EXPECT_TRUE(ticks.empty());
}

// The exception must not leave Advance: dispatch turns it into a box for each failing tick, here
// at 1000 and 2000, and the timer stays enabled.
TEST_F(TimerTest, ErrorInATickIsShownAndTheTimerTicksAgain) {
    timer.OnTimer = [this] {
        ticks.push_back(headless::Now());
        throw rtl::EListError(rtl::ListIndexErrorText(7));
    };
    timer.SetEnabled(true);
    headless::Advance(2000);
    EXPECT_EQ(ticks.size(), 2u);
    ASSERT_EQ(headless::Boxes().size(), 2u);
    EXPECT_EQ(headless::Boxes()[0].Text, "List index out of bounds (7)");
    EXPECT_EQ(headless::Boxes()[0].Icon, TBoxIcon::Stop);
    EXPECT_TRUE(timer.Enabled());
}

TEST_F(TimerTest, TicksGoOnWhileAModalBoxIsOpen) {
    timer.SetEnabled(true);
    // The callback runs while ShowMessage has not yet returned, so these three seconds pass with
    // the box still open.
    headless::OnNextBox([](const headless::Box&) { headless::Advance(3000); });
    ShowMessage("hello");
    EXPECT_EQ(ticks, (std::vector<std::uint64_t>{1000, 2000, 3000}));
}

// SetEnabled throws after the enabled flag is set, which is why a later SetInterval alone can arm
// the timer. The call sits in a click handler so that dispatch catches the error and shows it;
// `after` proves that the rest of the handler was skipped.
TEST_F(TimerTest, TimerThatCannotBeArmedRaisesAndStaysEnabled) {
    headless::SetTimersAvailable(false);
    TForm form("F");
    TButton start(&form, "Start");
    bool after = false;
    start.OnClick = [&] {
        timer.SetEnabled(true);
        after = true;
    };
    headless::Click(start);
    EXPECT_FALSE(after);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].Text, "Not enough timers available.");
    EXPECT_TRUE(timer.Enabled());
    headless::SetTimersAvailable(true);
    timer.SetInterval(10);
    headless::Advance(10);
    EXPECT_EQ(ticks.size(), 1u) << "the next change of interval arms it";
}

// One row: the text in the field, the keys sent to it, the text expected afterwards and the number
// of refused keys, each of which beeps once.
struct SpinCase {
    const char* before;
    const char* typed;
    const char* after;
    int beeps;
};

// The decimal separator here is the comma, so "1.5" loses its point with one beep and leaves "15".
// Backspace is accepted and erases; Enter is refused.
TEST(SpinEdit, KeyboardTakesDigitsSignsAndTheDecimalSeparatorOnly) {
    const SpinCase cases[] = {
        {"", "123", "123", 0}, {"1", "a", "1", 1},   {"", "-5", "-5", 0},   {"", "+5", "+5", 0},
        {"5", "\r", "5", 1},   {"12", "\b", "1", 0}, {"", "1,5", "1,5", 0}, {"", "1.5", "15", 1},
        {"", " 7", "7", 1},    {"", "x1", "1", 1},
    };
    for (const auto& c : cases) {
        // Reset clears the beep count, so each row counts only its own.
        headless::Reset();
        TForm form("F");
        TSpinEdit field(&form, "S");
        field.SetCaption(c.before);
        headless::Type(field, c.typed);
        EXPECT_EQ(field.Caption(), c.after) << c.before << " + " << testing::PrintToString(c.typed);
        EXPECT_EQ(headless::Beeps(), c.beeps) << c.typed;
    }
}

// Step reads the text as an integer, adds the delta and writes the sum back. Text that does not
// read, such as "", "+" or "1,5", counts as 0; "$10" is hexadecimal 16, hence 17. Past INT32_MAX
// the value wraps to INT32_MIN.
TEST(SpinEdit, ArrowsStepTheValueRead) {
    struct Case {
        const char* text;
        int delta;
        const char* after;
        std::int32_t value;
    };
    const Case cases[] = {
        {"", 1, "1", 1},      {"+", 1, "1", 1},
        {"-", -1, "-1", -1},  {"1,5", 1, "1", 1},
        {"$10", 1, "17", 17}, {"-3", -1, "-4", -4},
        {"0", -1, "-1", -1},  {"2147483647", 1, "-2147483648", INT32_MIN},
    };
    for (const auto& c : cases) {
        TForm form("F");
        TSpinEdit field(&form, "S");
        field.SetCaption(c.text);
        field.Step(c.delta);
        EXPECT_EQ(field.Caption(), c.after) << c.text;
        EXPECT_EQ(field.Value(), c.value) << c.text;
    }
}

// Underline is an index into the shown text, -1 for none, counted in characters and not in UTF-8
// bytes: "и" is at 4, though seven bytes precede it. In "&&&x" the first two make a literal
// ampersand and the third marks x. A lone one at the end is dropped.
TEST(Label, AmpersandMarksTheUnderlinedCharacter) {
    struct Case {
        const char* caption;
        const char* shown;
        int underline;
    };
    const Case cases[] = {
        {"plain", "plain", -1}, {"&File", "File", 0}, {"a&&b", "a&b", -1}, {"кот &и пёс", "кот и пёс", 4},
        {"end&", "end", -1},    {"&&&x", "&x", 1},    {"=&=", "==", 1},
    };
    for (const auto& c : cases) {
        const MnemonicText m = ParseMnemonic(c.caption);
        EXPECT_EQ(m.Text, c.shown) << c.caption;
        EXPECT_EQ(m.Underline, c.underline) << c.caption;
    }
}

TEST(Label, SizesItselfToItsShownText) {
    headless::Reset();
    TForm form("F");
    TLabel label(&form, "L");
    label.SetBounds(10, 20, 200, 50);
    label.SetCaption("a&&b");
    // Three shown characters of 6 pixels each, not the four of the caption. The size given to
    // SetBounds is replaced, while the position stays.
    EXPECT_EQ(label.Width(), 3 * 6);
    EXPECT_EQ(label.Height(), 13);
    EXPECT_EQ(label.Left(), 10);
    EXPECT_EQ(label.Top(), 20);
}

// The client area reaches the furthest right and bottom edges of visible controls: 500 + 200 = 700
// with b, 577 once it is hidden, and 46 + 163 = 209 in height.
TEST(Form, AutoSizeFollowsTheVisibleControls) {
    headless::Reset();
    TForm form("F");
    form.AutoSize = true;
    TButton a(&form, "A");
    TButton b(&form, "B");
    a.SetBounds(0, 46, 577, 163);
    b.SetBounds(500, 0, 200, 30);
    EXPECT_EQ(form.ClientWidth(), 700);
    b.SetVisible(false);
    EXPECT_EQ(form.ClientWidth(), 577);
    EXPECT_EQ(form.ClientHeight(), 209);
}

// The second click shows that an error ends only its own handler call. The box title comes from
// the program's file name, without folder or extension and with only the first letter capital.
TEST(Dispatch, AnyErrorInAHandlerEndsItAndShowsTheErrorBox) {
    headless::Reset();
    headless::SetExeName("/usr/lib/tolvik/TOLVIK");
    TForm form("F");
    TButton button(&form, "B");
    int stepsDone = 0;
    button.OnClick = [&] {
        ++stepsDone;
        throw rtl::EFOpenError(rtl::OpenErrorText("/nope", "No such file or directory"));
    };
    headless::Click(button);
    headless::Click(button);
    EXPECT_EQ(stepsDone, 2);
    ASSERT_EQ(headless::Boxes().size(), 2u);
    EXPECT_EQ(headless::Boxes()[0].Caption, "Tolvik");
    EXPECT_EQ(headless::Boxes()[0].Text, "Cannot open file \"/nope\". No such file or directory.");
    EXPECT_EQ(headless::Boxes()[0].Icon, TBoxIcon::Stop);
}

TEST(Dispatch, MessageBoxHasTheTitleAndNoIcon) {
    headless::Reset();
    headless::SetExeName("C:\\Apps\\TOLVIK.EXE");
    ShowMessage("выберите словарь");
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes()[0].Caption, "Tolvik");
    EXPECT_EQ(headless::Boxes()[0].Text, "выберите словарь");
    EXPECT_EQ(headless::Boxes()[0].Icon, TBoxIcon::None);
}

// A box does not block other events, so a handler that shows one must expect other handlers to run
// before its next statement.
TEST(Dispatch, NestedHandlersRunWhileABoxIsOpen) {
    headless::Reset();
    TForm form("F");
    TButton outer(&form, "Outer");
    TButton inner(&form, "Inner");
    std::vector<std::string> order;
    outer.OnClick = [&] {
        order.push_back("outer begins");
        ShowMessage("wait");
        order.push_back("outer ends");
    };
    inner.OnClick = [&] { order.push_back("inner"); };
    headless::OnNextBox([&](const headless::Box&) { headless::Click(inner); });
    headless::Click(outer);
    EXPECT_EQ(order, (std::vector<std::string>{"outer begins", "inner", "outer ends"}));
}

// Post only queues the work: run at once, it would give 1, 0, 2.
TEST(Dispatch, ProcessMessagesRunsWhatIsWaiting) {
    headless::Reset();
    std::vector<int> order;
    headless::Post([&] { order.push_back(1); });
    order.push_back(0);
    Application.ProcessMessages();
    order.push_back(2);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// Points are pixels * 72 / dpi, rounded to nearest: 37 * 72 / 96 = 27.75 gives 28, 37 * 72 / 120 =
// 22.2 gives 22, and 8.25 gives 8.
TEST(FontSize, PointsFromPixelsAsMulDivRounds) {
    EXPECT_EQ(FontPointSize(TFont{.Name = "Times New Roman", .Height = 37}, 96), 28);
    EXPECT_EQ(FontPointSize(TFont{.Name = "Times New Roman", .Height = 37}, 120), 22);
    EXPECT_EQ(FontPointSize(TFont{.Name = "Tahoma", .Height = 11}, 96), 8);
}

#ifndef _WIN32
// Binary mode compares the bytes as written. A file that cannot be opened reads as an empty
// string.
std::string TextOf(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A file is written where the user said: a symbolic link at the name, which anyone may have put in a
// shared folder, is replaced by the new file, and what it pointed to (someone else's file, or
// nothing) is left alone.
TEST(WholeFile, ALinkAtTheNameIsReplacedAndWhatItPointsToLeftAlone) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("tolvik-whole-file-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path others = dir / "someone else's.txt";
    std::ofstream(others) << "not yours\n";
    fs::permissions(others, fs::perms(0600));
    const fs::path name = dir / "export.csv";
    const struct {
        const char* kind;
        fs::path target;
    } cases[] = {
        {"a link to another file", "someone else's.txt"},
        {"a link to it by its full path", others},
        {"a link that points nowhere", "nothing here.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // Removes the link or file at the name, never a link's target; a missing name is no error.
        // It has to go first, since create_symlink fails on an existing name.
        fs::remove(name);
        fs::create_symlink(c.target, name);
        WriteWholeFile(name.string(), "card,time\n");
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_TRUE(fs::is_regular_file(name));
        EXPECT_EQ(TextOf(name), "card,time\n");
        EXPECT_EQ(TextOf(others), "not yours\n");
        EXPECT_EQ(fs::status(others).permissions() & fs::perms::mask, fs::perms(0600));
        EXPECT_FALSE(fs::exists(dir / "nothing here.txt"));
        // The two entries are the other file and the new one; a temporary file left behind would
        // make three.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), {}), 2) << "nothing left beside it";
    }

    // A plain file there keeps its rights, as before.
    fs::remove(name);
    std::ofstream(name) << "old\n";
    fs::permissions(name, fs::perms(0640));
    WriteWholeFile(name.string(), "new\n");
    EXPECT_EQ(TextOf(name), "new\n");
    EXPECT_EQ(fs::status(name).permissions() & fs::perms::mask, fs::perms(0640));
    fs::remove_all(dir);
}
#endif

} // namespace
