// Mode one on the headless front end: the floating word window, its cursor, sizes, place, font and
// timer, driven through the main window's buttons and the virtual clock.
#include "fixture.h"

#include "platform/application.h"
#include "shell/program.h"

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

namespace {

class ModeOneTest : public ProgramTest {
  protected:
    // Loads a dictionary of `count` lines "wN=tN" and returns their texts.
    std::vector<std::string> LoadLines(int count, const std::string& name = "dict.txt") {
        std::string bytes;
        std::vector<std::string> lines;
        for (int i = 0; i < count; ++i) {
            lines.push_back("w" + std::to_string(i) + "=t" + std::to_string(i));
            bytes += lines.back() + "\r\n";
        }
        Load(MakeFile(name, bytes));
        return lines;
    }
    void Start(int startLine = 0) {
        headless::SetText(Form1->SpinEdit1, std::to_string(startLine));
        headless::Click(Form1->Button17);
    }
    // The main window's counter after each of `ticks` ticks of the default pause.
    std::vector<std::string> Counters(int ticks) {
        std::vector<std::string> shown;
        for (int i = 0; i < ticks; ++i) {
            headless::Advance(1000);
            shown.push_back(Form1->Label1.Caption());
        }
        return shown;
    }
    int ShowsOfForm2() const {
        const auto& calls = headless::Calls();
        return static_cast<int>(std::count_if(calls.begin(), calls.end(), [](const std::string& call) {
            return call.ends_with("Form2") && call.starts_with("Show");
        }));
    }
    static std::pair<int, int> Place() { return {Form2->Left(), Form2->Top()}; }
};

TEST_F(ModeOneTest, TheWindowFloatsSeeThroughOnTopAndLeavesTheKeyboardAlone) {
    EXPECT_EQ(Form2->BorderStyle, TBorderStyle::bsNone);
    EXPECT_TRUE(Form2->StayOnTop);
    EXPECT_TRUE(Form2->ParentIsDesktop);
    EXPECT_EQ(Form2->Color, 8421631u);
    EXPECT_TRUE(Form2->TransparentColor);
    EXPECT_EQ(Form2->TransparentColorValue, 8421631u);
    EXPECT_EQ(Form2->Caption(), "");
    EXPECT_EQ(Form2->Label1.Left(), 4);
    EXPECT_EQ(Form2->Label1.Top(), 8);

    LoadLines(3);
    Start();
    headless::Advance(3000);
    EXPECT_TRUE(Form2->Visible());
    const auto& calls = headless::Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Show without activating Form2"), 3);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Show Form2"), 0);
}

struct CursorCase {
    const char* name;
    int lines;
    int start;
    std::vector<std::string> counters;
};

TEST_F(ModeOneTest, CursorRunsFromTheStartLineAndWrapsToLineZero) {
    const CursorCase cases[] = {
        {"from line 0", 3, 0, {"0", "1", "2", "0", "1"}},
        {"from line 1", 3, 1, {"1", "2", "0", "1"}},
        {"from the last line", 3, 2, {"2", "0", "1"}},
        {"one-line dictionary", 1, 0, {"0", "0", "0"}},
        {"start beyond the dictionary", 3, 7, {"0", "1", "2", "0"}},
        {"negative start", 3, -5, {"0", "1", "2", "0"}},
        {"lowest start, which wraps below", 3, INT_MIN, {"0", "1"}},
        {"highest start", 3, INT_MAX, {"0", "1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Click(Form1->Button2);
        const auto lines = LoadLines(c.lines, std::string(c.name) + ".txt");
        Start(c.start);
        const auto counters = Counters(static_cast<int>(c.counters.size()));
        EXPECT_EQ(counters, c.counters);
        EXPECT_EQ(Form2->Label1.Caption(), lines[std::stoi(counters.back())]);
    }
    EXPECT_TRUE(headless::Boxes().empty()) << headless::Boxes()[0].Text;
}

TEST_F(ModeOneTest, ShorterDictionaryWhileRunningGoesOnFromLineZero) {
    LoadLines(5);
    Start(0);
    EXPECT_EQ(Counters(4), (std::vector<std::string>{"0", "1", "2", "3"}));
    LoadLines(2, "short.txt");
    EXPECT_EQ(Form1->Cursor.Index, 3) << "a load moves no cursor";
    EXPECT_EQ(Counters(3), (std::vector<std::string>{"0", "1", "0"}));
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(ModeOneTest, NoDictionaryNoStart) {
    headless::Click(Form1->Button17);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"выберите словарь"}));
    EXPECT_FALSE(Form1->Timer4.Enabled());
    EXPECT_EQ(Form1->Cursor.Index, -1);
    headless::Advance(5000);
    EXPECT_FALSE(Form2->Visible());
}

struct SizeCase {
    int fontHeight; // pixels, as the font dialog holds it
    int ppi;
    int characters;
    int boxWidth, boxHeight, clientWidth, clientHeight;
    int labelHeight; // the label's font after the copy, in pixels
    std::string face = "Times New Roman";
};

// The headless front end measures a serif face at 9/20 of its height a character, Tahoma at 6/11.
TEST_F(ModeOneTest, WindowSizeFollowsTheLineLengthAndTheFontSize) {
    const SizeCase cases[] = {
        {37, 96, 20, 600, 64, 353, 49, 37}, // 28 points
        {33, 96, 20, 540, 58, 318, 45, 33}, // 25 points: 57.5 goes to the even 58
        {37, 96, 1, 68, 64, 40, 49, 37},
        // 22 points at 120 ppi make a box for 28-point text, but the text shows at 37 pixels: the box
        // grows to 4 + 20 x 17 + 4 across and 8 + 39 down.
        {37, 120, 20, 480, 51, 348, 47, 37},
        // A wider face: 20 characters of 20 pixels do not fit the 353 pixels made for them.
        {37, 96, 20, 600, 64, 408, 49, 37, "Tahoma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fontHeight) + " px at " + std::to_string(c.ppi) + " ppi, " + c.face);
        headless::Click(Form1->Button2);
        headless::SetPixelsPerInch(c.ppi);
        Form1->FontDialog1.Font.Height = c.fontHeight;
        Form1->FontDialog1.Font.Name = c.face;
        // The line counts characters, not bytes: Cyrillic letters take two bytes each.
        const std::string word =
            c.characters > 1 ? std::string("ж=") + std::string(c.characters - 2, 'x') : "=";
        Load(MakeFile("line" + std::to_string(c.fontHeight) + std::to_string(c.ppi) + ".txt", word));
        Start();
        headless::Advance(1000);
        EXPECT_EQ(Form1->ModeOne.WordBoxWidth, c.boxWidth);
        EXPECT_EQ(Form1->ModeOne.WordBoxHeight, c.boxHeight);
        EXPECT_EQ(Form2->ClientWidth(), c.clientWidth);
        EXPECT_EQ(Form2->ClientHeight(), c.clientHeight);
        EXPECT_EQ(Form2->Label1.Font().Height, c.labelHeight);
    }
}

TEST_F(ModeOneTest, FirstShowingCentresOnceAndNeverLeftOfOrAboveTheDesktop) {
    struct Case {
        int screenWidth, screenHeight, desktopLeft, desktopTop;
        std::pair<int, int> place;
    };
    // A 20-character line at 28 points gives a window of 353 x 49.
    const Case cases[] = {
        {1024, 768, 0, 0, {335, 359}},
        {1025, 769, 0, 0, {336, 360}},
        {300, 40, 0, 0, {0, 0}},           // larger than the screen: held at the desktop's edge
        {300, 40, -1280, -200, {-26, -4}}, // a monitor left of and above the primary one: cut toward zero
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        ShutDown();
        headless::Reset();
        headless::SetScreen(c.screenWidth, c.screenHeight);
        headless::SetDesktopOrigin(c.desktopLeft, c.desktopTop);
        StartUp();
        RunMessageLoop();
        Load(MakeFile("d.txt", "abcdefghij=klmnopqrs\r\n"));
        headless::Click(Form1->Button10); // a move before the first showing is overridden
        Start();
        headless::Advance(1000);
        EXPECT_EQ(Place(), c.place);
    }
}

TEST_F(ModeOneTest, StepButtonsMoveTheWindowFromTheGapsHiddenOrShown) {
    LoadLines(3);
    const int W = 1024, H = 768;
    // Before any start the gaps are 0: steps move the hidden window from the screen's far edges.
    headless::Click(Form1->Button10);
    EXPECT_EQ(Form1->ModeOne.RightGap, 50);
    EXPECT_EQ(Form2->Left(), W - 50);
    headless::Click(Form1->Button13);
    EXPECT_EQ(Form1->ModeOne.BottomGap, -50);
    EXPECT_EQ(Form2->Top(), H + 50);
    EXPECT_FALSE(Form2->Visible());

    Start();
    EXPECT_EQ(Form1->ModeOne.RightGap, W / 2);
    EXPECT_EQ(Form1->ModeOne.BottomGap, H / 2);
    EXPECT_EQ(Place(), std::make_pair(W - 50, H + 50)) << "the start moves nothing";
    headless::Advance(1000);
    const auto centred = Place();

    struct Step {
        TButton* button;
        int rightGap, bottomGap;
        int left, top; // kUnchanged: where it stood before the click
    };
    constexpr int kUnchanged = INT_MIN;
    auto& f = *Form1;
    const Step steps[] = {
        {&f.Button10, W / 2 + 50, H / 2, W - (W / 2 + 50), kUnchanged},
        {&f.Button10, W / 2 + 100, H / 2, W - (W / 2 + 100), kUnchanged},
        {&f.Button15, W / 2 + 50, H / 2, W - (W / 2 + 50), kUnchanged},
        {&f.Button9, W / 2 + 50, H / 2 + 50, kUnchanged, H - (H / 2 + 50)},
        {&f.Button13, W / 2 + 50, H / 2, kUnchanged, H / 2},
        {&f.Button13, W / 2 + 50, H / 2 - 50, kUnchanged, H - (H / 2 - 50)},
        {&f.Button8, W / 2, H / 2, W / 2, H / 2},
    };
    EXPECT_NE(centred, std::make_pair(W - 50, H + 50)) << "the first showing centres the window";
    for (const bool shown : {true, false}) {
        if (!shown) {
            headless::Click(f.Button2);
            Form2->SetTop(100); // anywhere but the centre line
        }
        for (const auto& s : steps) {
            SCOPED_TRACE(s.button->Name + (shown ? " shown" : " hidden"));
            const auto before = Place();
            headless::Click(*s.button);
            EXPECT_EQ(Form1->ModeOne.RightGap, s.rightGap);
            EXPECT_EQ(Form1->ModeOne.BottomGap, s.bottomGap);
            EXPECT_EQ(Form2->Left(), s.left == kUnchanged ? before.first : s.left);
            EXPECT_EQ(Form2->Top(), s.top == kUnchanged ? before.second : s.top);
            EXPECT_EQ(Form2->Visible(), shown);
        }
    }
}

TEST_F(ModeOneTest, StepsAtTheEndsOfThe32BitRangeWrapAround) {
    LoadLines(3);
    const int W = 1024, H = 768;
    Form1->ModeOne.RightGap = INT32_MAX;
    headless::Click(Form1->Button10);
    EXPECT_EQ(Form1->ModeOne.RightGap, INT32_MIN + 49);
    EXPECT_EQ(Form2->Left(), W - 49 + INT32_MIN) << "1024 - (-2147483599), wrapped";
    Form1->ModeOne.BottomGap = INT32_MIN;
    headless::Click(Form1->Button13);
    EXPECT_EQ(Form1->ModeOne.BottomGap, INT32_MAX - 49);
    EXPECT_EQ(Form2->Top(), H + 49 - INT32_MAX);
    EXPECT_TRUE(headless::Boxes().empty());
}

TEST_F(ModeOneTest, StopHidesAndStartBringsTheWindowBackWhereItWas) {
    LoadLines(4);
    Start();
    EXPECT_EQ(Counters(2), (std::vector<std::string>{"0", "1"}));
    headless::Click(Form1->Button9);
    const auto moved = Place();
    headless::Click(Form1->Button2);
    EXPECT_FALSE(Form1->Timer4.Enabled());
    EXPECT_FALSE(Form2->Visible());
    EXPECT_EQ(Form1->Cursor.Index, 1);
    headless::Advance(5000);
    EXPECT_EQ(Form1->Label1.Caption(), "1");

    Start(2);
    headless::Advance(1000);
    EXPECT_EQ(Form1->Label1.Caption(), "2");
    EXPECT_TRUE(Form2->Visible());
    EXPECT_EQ(Place(), moved) << "centred at the first showing only";
    // The first step after a start counts from the screen's centre line again.
    headless::Click(Form1->Button10);
    EXPECT_EQ(Form2->Left(), 1024 - (512 + 50));

    // Closing the window itself only hides it; the next tick shows it again.
    headless::CloseWindow(*Form2);
    EXPECT_FALSE(Form2->Visible());
    headless::Advance(1000);
    EXPECT_TRUE(Form2->Visible());
}

TEST_F(ModeOneTest, StartWhileRunningResetsTheCursorAndGapsButNotTheCountdown) {
    LoadLines(5);
    Start(0);
    headless::Advance(1000);
    headless::Advance(600);
    headless::Click(Form1->Button10);
    Start(3);
    EXPECT_EQ(Form1->ModeOne.RightGap, 512);
    headless::Advance(400);
    EXPECT_EQ(Form1->Label1.Caption(), "3") << "the countdown ran on";
}

TEST_F(ModeOneTest, ColourAtOnceSizeAndFaceAfterTheNextShowing) {
    LoadLines(3);
    Start();
    headless::Advance(1000);
    EXPECT_EQ(Form2->Label1.Font().Name, "Times New Roman");
    EXPECT_EQ(Form2->Label1.Font().Color, clRed);
    EXPECT_EQ(Form2->Label1.Font().Height, 37);
    EXPECT_EQ(Form2->Label1.Font().Charset, DEFAULT_CHARSET) << "the character set is not copied";
    const int heightBefore = Form2->ClientHeight();

    const TFont chosen{
        .Name = "Arial", .Height = 20, .Color = clBlue, .Charset = RUSSIAN_CHARSET, .Bold = true};
    headless::OnNextFontDialog([&](const TFont& shown) {
        EXPECT_EQ(shown.Name, "Times New Roman");
        EXPECT_EQ(shown.Height, 37);
        EXPECT_EQ(shown.Color, clRed);
        EXPECT_EQ(shown.Charset, RUSSIAN_CHARSET);
        return chosen;
    });
    headless::Click(Form1->Button5);
    EXPECT_EQ(Form2->Label1.Font().Color, clBlue);
    EXPECT_EQ(Form2->Label1.Font().Name, "Times New Roman");
    EXPECT_EQ(Form2->Label1.Font().Height, 37);

    headless::Advance(1000); // 15 points from the next tick on: the window shrinks, the text does not
    EXPECT_LT(Form2->ClientHeight(), heightBefore);
    EXPECT_EQ(Form2->Label1.Font().Height, 37);
    EXPECT_EQ(Form2->Label1.Font().Name, "Times New Roman");

    headless::Click(Form1->Button2);
    Start();
    headless::Advance(1000);
    EXPECT_EQ(Form2->Label1.Font().Name, "Arial");
    EXPECT_EQ(Form2->Label1.Font().Height, 20);
    EXPECT_EQ(Form2->Label1.Font().Color, clBlue);
    EXPECT_FALSE(Form2->Label1.Font().Bold) << "the style is not copied";

    // A cancelled dialog changes nothing; the dialog remembers the last choice.
    headless::OnNextFontDialog([](const TFont&) { return std::nullopt; });
    headless::Click(Form1->Button5);
    EXPECT_EQ(headless::FontDialogs().back().Name, "Arial");
    EXPECT_EQ(Form2->Label1.Font().Color, clBlue);
}

TEST_F(ModeOneTest, TicksGoOnWhileTheFontDialogIsOpen) {
    LoadLines(5);
    Start();
    std::vector<std::string> duringDialog;
    headless::OnNextFontDialog([&](const TFont&) {
        for (int i = 0; i < 3; ++i) {
            headless::Advance(1000);
            duringDialog.push_back(Form1->Label1.Caption());
        }
        return std::nullopt;
    });
    headless::Click(Form1->Button5);
    EXPECT_EQ(duringDialog, (std::vector<std::string>{"0", "1", "2"}));
    EXPECT_TRUE(Form2->Visible());
}

TEST_F(ModeOneTest, EachTickReadsThePause) {
    LoadLines(50);
    Start();
    headless::SetText(Form1->SpinEdit5, "300");
    headless::Advance(999);
    EXPECT_EQ(Form1->Label1.Caption(), "0") << "the first tick comes one layout interval after the start";
    headless::Advance(1);
    EXPECT_EQ(Form1->Timer4.Interval(), 300u);
    headless::Advance(900);
    EXPECT_EQ(Form1->Label1.Caption(), "3");
}

TEST_F(ModeOneTest, ZeroOrNegativePauseStopsTheTicksUntilAStartFindsAPositiveOne) {
    for (const char* pause : {"0", "-1", ""}) {
        SCOPED_TRACE(std::string("pause \"") + pause + "\"");
        LoadLines(50, std::string("d") + pause + ".txt");
        Start();
        headless::SetText(Form1->SpinEdit5, pause);
        headless::Advance(1000);
        EXPECT_EQ(Form1->Label1.Caption(), "0");
        headless::Advance(100000);
        EXPECT_EQ(Form1->Label1.Caption(), "0") << "no tick after a pause of 0 or less";
        EXPECT_TRUE(Form1->Timer4.Enabled());

        // Stop and start with the pause still not positive: still no tick.
        headless::Click(Form1->Button2);
        Start(5);
        headless::Advance(100000);
        EXPECT_EQ(Form1->Label1.Caption(), "0");

        // A positive pause typed before a start brings the mode back at that pace.
        headless::Click(Form1->Button2);
        headless::SetText(Form1->SpinEdit5, "250");
        Start(5);
        headless::Advance(249);
        EXPECT_EQ(Form1->Label1.Caption(), "0");
        headless::Advance(1);
        EXPECT_EQ(Form1->Label1.Caption(), "5");
        headless::Click(Form1->Button2);
        headless::SetText(Form1->SpinEdit5, "1000");
    }
}

TEST_F(ModeOneTest, FailuresWhileTheErrorBoxIsOpenAreNotShownInASecondBox) {
    LoadLines(3);
    Start();
    headless::Advance(1000);
    // An empty dictionary replaces the loaded one; the ticks then find no line 0.
    Load(MakeFile("empty.txt", ""));
    ASSERT_TRUE(BoxTexts().empty());
    int ticksUnderTheBox = 0;
    headless::OnNextBox([&](const headless::Box&) {
        for (int i = 0; i < 5; ++i) {
            headless::Advance(1000);
            ++ticksUnderTheBox;
        }
    });
    headless::Advance(1000);
    EXPECT_EQ(ticksUnderTheBox, 5);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"List index out of bounds (0)"}));
    EXPECT_EQ(headless::Boxes().back().Icon, TBoxIcon::Stop);
    EXPECT_TRUE(Form1->Timer4.Enabled()) << "a failed tick leaves the timer running";

    // Once the box is closed, the next failure has a box of its own.
    headless::Advance(1000);
    EXPECT_EQ(headless::Boxes().size(), 2u);
}

} // namespace
