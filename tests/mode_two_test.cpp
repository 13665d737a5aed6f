/*
 * Checks the mode that scatters dictionary lines over a second window, by running the forms on a
 * simulated clock and reading back the recorded drawing operations. A typical test loads a small
 * dictionary, starts the mode, lets the timer tick and compares the painted lines, colours or
 * places with what it expects. The line index and the timer's interval outlive a close and a new
 * start, so cases that share a test must reset or re-read them. Random values are compared with a
 * separate generator, which has to be seeded before the first tick and drawn from in the program's
 * order.
 */
#include "fixture.h"

#include "platform/headless/canvas.h"
#include "rtl/random.h"

#include <algorithm>
#include <cstdint>

namespace {

using ModeTwoTest = ProgramTest;
using headless::Draw;
using Ints = std::vector<int>;

// The program-wide generator, written out again so that the order of the draws is checked against
// an independent copy.
struct Generator {
    std::uint32_t state;
    // The result is the high half of a 64-bit product, so a positive range gives 0 to range - 1:
    // state 134775814 with range 255 gives 8. A range of 0 gives 0 but still moves the state on,
    // which keeps the later draws in step. A negative range is taken as a huge unsigned number, so
    // the result is not bounded by it.
    std::int32_t Next(std::int32_t range) {
        // The state has to be unsigned: the product is meant to wrap at 32 bits, which signed
        // arithmetic does not allow.
        state = state * 134775813u + 1u;
        return static_cast<std::int32_t>((std::uint64_t{state} * static_cast<std::uint32_t>(range)) >> 32);
    }
};

class ScatterTest : public ProgramTest {
  protected:
    // A dictionary of `count` lines "w0=x", "w1=x", ...
    void LoadLines(int count, const std::string& name = "dict.txt") {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "w" + std::to_string(i) + "=x\r\n";
        Load(MakeFile(name, text));
    }

    void Start() { headless::Click(Form1->Button3); }

    // Returns copies, in the order of drawing, of what was logged since the last ClearDraws, so a
    // result kept by a test does not change with later ticks.
    std::vector<Draw> DrawsOf(Draw::Op op) const {
        std::vector<Draw> out;
        std::copy_if(headless::Draws().begin(), headless::Draws().end(), std::back_inserter(out),
                     [op](const Draw& d) { return d.What == op; });
        return out;
    }

    // The lines painted so far, by their numbers in the dictionary.
    Ints Painted() const {
        Ints out;
        // Takes the digits between the "w" and the "=": in "w12=x" the "=" is at 3, so two
        // characters from position 1 give 12. It works for the lines of LoadLines; text without a
        // number there makes stoi throw.
        for (const Draw& d : DrawsOf(Draw::TextOut))
            out.push_back(std::stoi(d.Text.substr(1, d.Text.find('=') - 1)));
        return out;
    }

    // Lets exactly `ticks` ticks pass at the default pause.
    void Ticks(int ticks) {
        // The interval is read again for each step because a tick can change it: after the first
        // start the steps are 50 ms and then 200 ms. The count is exact when the countdown has
        // just begun, not in the middle of a pause.
        for (int i = 0; i < ticks; ++i)
            headless::Advance(Form3->Timer1.Interval());
    }
};

// The windows and the timer are checked as well as the message, since the start has to give up
// before it touches them.
TEST_F(ScatterTest, StartWithoutDictionaryOnlyTellsTheUser) {
    Start();
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"выберите словарь"}));
    EXPECT_EQ(Form1->WindowState(), TWindowState::wsNormal);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Timer1.Enabled());
}

TEST_F(ScatterTest, StartShowsTheBoardAndClosingRestoresTheMainWindow) {
    LoadLines(3);
    EXPECT_FALSE(Form3->Timer1.Enabled());
    EXPECT_EQ(Form3->Timer1.Interval(), 50u);
    Start();
    EXPECT_EQ(Form1->WindowState(), TWindowState::wsMinimized);
    EXPECT_TRUE(Form3->Visible());
    EXPECT_EQ(Form3->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(headless::Calls().back(), "Show Form3");
    EXPECT_TRUE(Form3->Timer1.Enabled());
    EXPECT_TRUE(Form3->ParentIsDesktop);
    EXPECT_EQ(Form3->Caption(), "");
    EXPECT_EQ(Form3->BorderStyle, TBorderStyle::bsSizeable);
    EXPECT_FALSE(Form3->StayOnTop);

    // The first tick comes 50 ms after the first start, the next ones one pause apart.
    headless::Advance(49);
    EXPECT_TRUE(Painted().empty());
    headless::Advance(1);
    EXPECT_EQ(Painted(), Ints{1});
    headless::Advance(199);
    EXPECT_EQ(Painted(), Ints{1});
    headless::Advance(1);
    EXPECT_EQ(Painted(), (Ints{1, 2}));

    headless::CloseWindow(*Form3);
    EXPECT_FALSE(Form3->Visible());
    EXPECT_FALSE(Form3->Timer1.Enabled());
    EXPECT_EQ(Form1->WindowState(), TWindowState::wsNormal);
    EXPECT_EQ(Form1->ModeTwo.ScatterIndex, 2);
    // Long enough for 25 pauses of 200 ms, so a timer left running would show.
    headless::Advance(5000);
    EXPECT_EQ(Painted(), (Ints{1, 2})) << "no tick after closing";
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(ScatterTest, LinesComeInTurnAcrossCloseAndStart) {
    struct Case {
        int lines;
        Ints painted; // three ticks, close, three ticks
    };
    // The index steps by one and goes back to 0 at the line count. With 5 lines the first three
    // ticks paint 1, 2, 3; the close keeps index 3, and the next three paint 4, 0, 1.
    const Case cases[] = {
        {3, {1, 2, 0, 1, 2, 0}},
        {2, {1, 0, 1, 0, 1, 0}},
        {1, {0, 0, 0, 0, 0, 0}},
        {5, {1, 2, 3, 4, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        headless::ClearDraws();
        // The index survives closing and loading, so without this a case would begin where the one
        // before it ended.
        Form1->ModeTwo.ScatterIndex = 0;
        LoadLines(c.lines);
        Start();
        Ticks(3);
        EXPECT_EQ(Form1->Label18.Caption(), std::to_string(c.painted[2]));
        headless::CloseWindow(*Form3);
        Start();
        Ticks(3);
        EXPECT_EQ(Painted(), c.painted);
        EXPECT_EQ(Form1->Label18.Caption(), std::to_string(c.painted[5]));
        EXPECT_EQ(Form1->ModeTwo.ScatterIndex, c.painted[5]);
        headless::CloseWindow(*Form3);
    }
}

// A tick reads the pause field, while a start with a usable interval keeps the one it has. The
// second tick stores 700, so the 100 typed after closing does not shorten the wait: the third tick
// comes at 700 ms and reads 100 for the one after it.
TEST_F(ScatterTest, LaterStartWaitsOnePauseAsLastRead) {
    LoadLines(3);
    Start();
    headless::Advance(50);
    headless::SetText(Form1->SpinEdit6, "700");
    headless::Advance(200); // this tick reads 700
    headless::CloseWindow(*Form3);
    headless::SetText(Form1->SpinEdit6, "100");
    Start();
    headless::Advance(699);
    EXPECT_EQ(Painted().size(), 2u);
    headless::Advance(1);
    EXPECT_EQ(Painted().size(), 3u);
    EXPECT_EQ(Form3->Timer1.Interval(), 100u);
}

TEST_F(ScatterTest, FirstTickOfTheRunTiltsFortyDegreesInFixedColours) {
    LoadLines(2);
    Start();
    headless::Advance(50);
    const auto fonts = DrawsOf(Draw::SelectFont);
    const auto colours = DrawsOf(Draw::TextColor);
    ASSERT_EQ(fonts.size(), 1u);
    ASSERT_EQ(colours.size(), 1u);
    // Slant is in tenths of a degree. These are the values that follow from a seed of 0: the first
    // state is 1, whose draw below 800 is 0, giving 400 - 0; the next three draws below 255 are 8,
    // 219 and 51, packed with red in the lowest byte.
    EXPECT_EQ(fonts[0].Style.Slant, 400);
    EXPECT_EQ(colours[0].Color, TColor(8 | 219 << 8 | 51 << 16));
}

TEST_F(ScatterTest, FontDescriptionIsFilledAfreshEveryTick) {
    LoadLines(2);
    Start();
    // The sizes cover a plain number, zero, a negative one and a hexadecimal one: "$40" reads as
    // 64. Each goes into the height and the width as it is.
    for (const char* size : {"25", "0", "-12", "$40"}) {
        SCOPED_TRACE(size);
        headless::ClearDraws();
        headless::SetText(Form1->SpinEdit7, size);
        Ticks(1);
        const auto fonts = DrawsOf(Draw::SelectFont);
        ASSERT_EQ(fonts.size(), 1u);
        // The slant is random and therefore copied from the draw itself. The other fields are
        // compared as a whole, so a value left over from an earlier tick would be noticed.
        const TTextStyle expected{.Height = Form1->SpinEdit7.Value(),
                                  .Width = Form1->SpinEdit7.Value(),
                                  .Slant = fonts[0].Style.Slant,
                                  .Weight = 750,
                                  .FixedPitch = true};
        EXPECT_EQ(fonts[0].Style, expected);
        EXPECT_EQ(fonts[0].Form, "Form3");
    }
}

TEST_F(ScatterTest, EachTickDrawsInOrderWithItsOwnFontReleased) {
    LoadLines(3);
    Start();
    Ticks(2);
    Form1->CheckBox2.SetChecked(true);
    Ticks(1);
    std::vector<Draw::Op> ops;
    for (const Draw& d : headless::Draws())
        ops.push_back(d.What);
    const std::vector<Draw::Op> tick{Draw::SelectFont, Draw::BkMode, Draw::TextColor, Draw::TextOut,
                                     Draw::ReleaseFont};
    std::vector<Draw::Op> expected;
    for (int i = 0; i < 3; ++i) {
        // The box is ticked after two ticks, so the wipe belongs to the third one alone: 5 + 5 + 6
        // operations in all.
        if (i == 2) expected.push_back(Draw::FillWhite);
        expected.insert(expected.end(), tick.begin(), tick.end());
    }
    EXPECT_EQ(ops, expected);
    for (const Draw& d : DrawsOf(Draw::BkMode))
        EXPECT_EQ(d.Mode, TBkMode::Transparent);
}

// Six draws a tick from the one generator: escapement, red, green, blue, y, x.
TEST_F(ScatterTest, RandomPlacesSlantsAndColoursFollowTheGenerator) {
    struct Case {
        const char* name;
        std::string line; // 12 characters but where said
        const char* size;
        TSize outer;
    };
    // The reserve counts characters, not bytes: both texts have 12, though the Cyrillic one takes
    // 17 bytes in UTF-8. At size 25 that is 12 * 25 + 20 = 320, which leaves 720 places in a width
    // of 1040, one in a width of 320 counted as a range of 0, and a range of -20 in a width of
    // 300.
    const Case cases[] = {
        {"12 characters at 25 reserve 320", "кошка=cat123", "25", {1040, 784}},
        {"Latin letters count the same", "abcde=fghijk", "25", {1040, 784}},
        {"a line exactly as wide as the window lands at x 0", "кошка=cat123", "25", {320, 784}},
        {"a line wider than the window", "кошка=cat123", "25", {300, 784}},
        {"a window 100 high puts every line at y 0", "кошка=cat123", "25", {1040, 100}},
        {"a window less than 100 high", "кошка=cat123", "25", {1040, 60}},
        {"a font size of 0 reserves 20", "кошка=cat123", "0", {1040, 784}},
        {"a huge font size wraps the reserve", "кошка=cat123", "2000000000", {1040, 784}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::ClearDraws();
        Load(MakeFile("one.txt", c.line + "\r\n"));
        headless::SetText(Form1->SpinEdit7, c.size);
        Start();
        // The size is set after the start, which maximises the window, and before the first tick,
        // which already needs it.
        headless::SetOuterSize(*Form3, c.outer);
        const std::int32_t v = Form1->SpinEdit7.Value();
        // Multiplied in 64 bits and then cut to 32, to wrap without signed overflow. For size
        // 2000000000 the sum 24000000020 becomes -1769803756, so the range for x grows to
        // 1769804796 instead of shrinking.
        const auto reserved =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(12 * std::int64_t{v} + 20));
        // The seed is copied here, before the ticks consume it; taken after them, it would already
        // be 120 draws further on.
        Generator expected{rtl::RandSeed};
        Ticks(20);
        const auto fonts = DrawsOf(Draw::SelectFont);
        const auto colours = DrawsOf(Draw::TextColor);
        const auto texts = DrawsOf(Draw::TextOut);
        ASSERT_EQ(texts.size(), 20u);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            SCOPED_TRACE(i);
            const int escapement = 400 - expected.Next(800);
            // Declarators in one declaration are initialised from left to right, so red, green and
            // blue are drawn in that order. Arguments of a single function call would give no such
            // guarantee.
            const TColor red = expected.Next(255), green = expected.Next(255), blue = expected.Next(255);
            // A window 100 high makes this range 0, and the draw must still be made, or x would be
            // compared with the wrong number.
            const int y = expected.Next(c.outer.cy - 100);
            const int x = expected.Next(static_cast<std::int32_t>(static_cast<std::uint32_t>(c.outer.cx) -
                                                                  static_cast<std::uint32_t>(reserved)));
            EXPECT_EQ(fonts[i].Style.Slant, escapement);
            EXPECT_EQ(colours[i].Color, red | green << 8 | blue << 16);
            EXPECT_EQ(texts[i].Y, y);
            EXPECT_EQ(texts[i].X, x);
            EXPECT_EQ(texts[i].Text, c.line);

            EXPECT_TRUE(escapement >= -399 && escapement <= 400);
            EXPECT_TRUE(red < 255 && green < 255 && blue < 255);
            // The bounds hold for positive ranges. With a smaller window the comparison with the
            // generator above is the whole check.
            if (c.outer.cy > 100) {
                EXPECT_TRUE(y >= 0 && y < c.outer.cy - 100);
            }
            if (c.outer.cy == 100) {
                EXPECT_EQ(y, 0);
            }
            if (c.outer.cx > reserved) {
                EXPECT_TRUE(x >= 0 && x < c.outer.cx - reserved);
            }
            if (c.outer.cx == reserved) {
                EXPECT_EQ(x, 0);
            }
        }
        headless::CloseWindow(*Form3);
    }
}

TEST_F(ScatterTest, PlacesFollowTheWindowsCurrentSize) {
    LoadLines(1);
    Start();
    headless::SetOuterSize(*Form3, {400, 300});
    Form3->UserChangedState(TWindowState::wsNormal);
    Ticks(50);
    for (const Draw& d : DrawsOf(Draw::TextOut)) {
        // A line such as "w0=x" has 4 characters, so 120 is reserved and x stays below 280. Fifty
        // ticks give places meant for a larger window ample chance to show up.
        EXPECT_LT(d.X, 400 - (4 * 25 + 20));
        EXPECT_LT(d.Y, 200);
    }
}

TEST_F(ScatterTest, WipeComesFirstAndEvenWhileHidden) {
    LoadLines(2);
    Start();
    Ticks(2);
    EXPECT_TRUE(DrawsOf(Draw::FillWhite).empty()) << "unticked, the lines pile up";

    headless::Toggle(Form1->CheckBox2);
    headless::ClearDraws();
    Ticks(1);
    ASSERT_FALSE(headless::Draws().empty());
    EXPECT_EQ(headless::Draws().front().What, Draw::FillWhite);
    EXPECT_EQ(headless::Draws().front().Form, "Form3");

    // A tick that finds the board hidden wipes it and does nothing more.
    headless::CloseWindow(*Form3);
    // Closing has switched the timer off, so it is switched on by hand to get ticks on a hidden
    // board.
    Form3->Timer1.SetEnabled(true);
    headless::ClearDraws();
    const std::string label = Form1->Label18.Caption();
    const std::uint32_t seed = rtl::RandSeed;
    // A pause unlike the current 200 is typed in, so that reading it would show in the interval.
    // The unchanged seed shows in the same way that no random number was drawn.
    headless::SetText(Form1->SpinEdit6, "900");
    Ticks(3);
    std::vector<Draw::Op> ops;
    for (const Draw& d : headless::Draws())
        ops.push_back(d.What);
    EXPECT_EQ(ops, (std::vector<Draw::Op>{Draw::FillWhite, Draw::FillWhite, Draw::FillWhite}));
    EXPECT_EQ(Form1->Label18.Caption(), label);
    EXPECT_EQ(rtl::RandSeed, seed);
    EXPECT_EQ(Form3->Timer1.Interval(), 200u) << "a hidden board does not read the pause";

    headless::Toggle(Form1->CheckBox2);
    headless::ClearDraws();
    Ticks(3);
    EXPECT_TRUE(headless::Draws().empty());
}

TEST_F(ScatterTest, MinimisedBoardStillPaints) {
    LoadLines(2);
    Start();
    // Minimised is not the same as hidden: the board is still visible to the tick, so the lines go
    // on.
    Form3->UserChangedState(TWindowState::wsMinimized);
    Ticks(2);
    EXPECT_EQ(Painted(), (Ints{1, 0}));
}

TEST_F(ScatterTest, StartWhileShownRaisesAgainAndResetsNothing) {
    LoadLines(3);
    Start();
    headless::Advance(50);
    // Half of the 200 ms pause is gone when the second start comes. The remaining 100 ms must be
    // enough for the next tick; a restarted countdown would need 200.
    headless::Advance(100);
    // The user restores both windows; the countdown to the next tick runs on.
    Form1->UserChangedState(TWindowState::wsNormal);
    Form3->UserChangedState(TWindowState::wsNormal);
    Start();
    EXPECT_EQ(Form1->WindowState(), TWindowState::wsMinimized);
    EXPECT_EQ(Form3->WindowState(), TWindowState::wsMaximized);
    EXPECT_EQ(headless::Calls().back(), "Show Form3");
    EXPECT_EQ(Form1->ModeTwo.ScatterIndex, 1);
    headless::Advance(99);
    EXPECT_EQ(Painted(), Ints{1});
    headless::Advance(1);
    EXPECT_EQ(Painted(), (Ints{1, 2}));
}

TEST_F(ScatterTest, ShorterDictionaryStartsTheLinesOver) {
    LoadLines(6);
    Start();
    Ticks(4);
    EXPECT_EQ(Form1->ModeTwo.ScatterIndex, 4);
    // The index is now 4, past the end of the new list. Its next value, 5, is not equal to the
    // count of 3, so the wrap has to catch anything at or above the count.
    LoadLines(3, "short.txt");
    Ticks(3);
    EXPECT_EQ(Painted(), (Ints{1, 2, 3, 4, 0, 1, 2}));
    EXPECT_EQ(Form1->Label18.Caption(), "2");
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(ScatterTest, EmptiedDictionaryFailsInTheErrorBoxAndReleasesTheFont) {
    LoadLines(3);
    Start();
    Ticks(1);
    Load(MakeFile("empty.txt", ""));
    headless::ClearDraws();
    // The index falls back to 0, which an empty list does not have either. The font is selected
    // before the line is fetched, so it has to be released although the error cuts the tick short.
    Ticks(1);
    ASSERT_EQ(headless::Boxes().size(), 1u);
    EXPECT_EQ(headless::Boxes().back().Text, "List index out of bounds (0)");
    EXPECT_EQ(DrawsOf(Draw::SelectFont).size(), 1u);
    EXPECT_EQ(DrawsOf(Draw::ReleaseFont).size(), 1u);
    EXPECT_TRUE(DrawsOf(Draw::TextOut).empty());
    EXPECT_TRUE(Form3->Timer1.Enabled());
}

TEST_F(ScatterTest, PauseOfZeroOrLessIsMendedByTheNextStart) {
    struct Case {
        const char* pause;
        std::uint32_t interval;
    };
    // The field's value is stored as unsigned, so -5 becomes 4294967296 - 5 = 4294967291. Both
    // values leave the timer disarmed, and no tick can come to read a better pause; a start
    // therefore has to take it from the field.
    for (const Case& c : {Case{"0", 0u}, Case{"-5", 4294967291u}}) {
        SCOPED_TRACE(c.pause);
        LoadLines(2);
        headless::SetText(Form1->SpinEdit6, c.pause);
        Start();
        // Asked from the timer because the wait differs: 50 ms in the first case, 300 ms in the
        // second, where the interval of the first case's last start is still in force.
        headless::Advance(Form3->Timer1.Interval()); // the first tick reads the pause
        EXPECT_EQ(Form3->Timer1.Interval(), c.interval);
        const std::size_t painted = Painted().size();
        headless::Advance(100000);
        EXPECT_EQ(Painted().size(), painted) << "the timer stands still";

        // A start with the pause still at 0 or less leaves it so.
        headless::CloseWindow(*Form3);
        Start();
        headless::Advance(100000);
        EXPECT_EQ(Painted().size(), painted);

        headless::CloseWindow(*Form3);
        headless::SetText(Form1->SpinEdit6, "300");
        Start();
        headless::Advance(299);
        EXPECT_EQ(Painted().size(), painted);
        headless::Advance(1);
        EXPECT_EQ(Painted().size(), painted + 1);
        headless::CloseWindow(*Form3);
    }
}

} // namespace
