// Mode two on the real Win32 windows, in-process: the board as a top-level window of its own, the
// GDI drawing on it outside WM_PAINT, and every font a tick makes released again.
#include "modes/scatter_board.h"
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/native.h"
#include "platform/system.h"
#include "platform/win32/canvas.h"
#include "platform/win32/win32.h"
#include "pump.h"
#include "shell/main_window.h"
#include "shell/program.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

using namespace pump;

HWND H(const TControl& control) { return platform::win32::WindowHandle(control); }

// The live GDI objects of this process: the system's own count where it keeps one, else every
// handle slot asked for its object's type.
int GdiObjects() {
    if (const DWORD count = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS))
        return static_cast<int>(count);
    int count = 0;
    for (ULONG_PTR slot = 1; slot < 0x10000; ++slot)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot))) ++count;
    return count;
}

COLORREF PixelAt(HWND window, int x, int y) {
    const HDC dc = GetDC(window);
    const COLORREF pixel = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return pixel;
}

class Win32ModeTwo : public ::testing::Test {
  protected:
    void SetUp() override {
        StartUp();
        Form1->Show();
        Form1->Learner.Words.WordList.LoadFromBytes("кошка = cat\r\nсобака = dog\r\nрыба = fish\r\n", AnsiToUtf8);
    }
    void TearDown() override { ShutDown(); }
};

TEST_F(Win32ModeTwo, BoardIsAMaximisedWindowOfItsOwnAndClosingBringsBackTheMainWindow) {
    Form1->Button3.Click();
    const HWND board = H(*Form3);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(IsWindowVisible(board));
    EXPECT_TRUE(IsZoomed(board));
    EXPECT_TRUE(IsIconic(H(*Form1)));
    EXPECT_EQ(GetWindow(board, GW_OWNER), nullptr) << "its own task-bar entry";
    EXPECT_EQ(GetAncestor(board, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(GetWindowLongPtrW(board, GWL_STYLE) & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW);
    EXPECT_EQ(GetWindowTextLengthW(board), 0);
    EXPECT_TRUE(RunMessagesUntil([] { return Form1->ModeTwo.ScatterIndex >= 2; }));

    // Restored by the user, then started again: maximised again.
    ShowWindow(board, SW_RESTORE);
    EXPECT_EQ(Form3->WindowState(), TWindowState::wsNormal);
    Form1->Button3.Click();
    EXPECT_TRUE(IsZoomed(board));

    SendMessageW(board, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(board));
    EXPECT_FALSE(IsIconic(H(*Form1)));
    EXPECT_FALSE(Form3->Timer1.Enabled());
}

TEST_F(Win32ModeTwo, WipeIsWhiteUntilTheNextRepaint) {
    Form1->Button3.Click();
    Form3->Timer1.SetEnabled(false);
    const HWND board = H(*Form3);
    RunMessagesFor(200);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    ASSERT_EQ(PixelAt(board, 5, 5), face);
    {
        TCanvas canvas(*Form3);
        canvas.FillWhite();
    }
    EXPECT_EQ(PixelAt(board, 5, 5), RGB(255, 255, 255));
    RECT client{};
    GetClientRect(board, &client);
    EXPECT_EQ(PixelAt(board, client.right - 1, client.bottom - 1), RGB(255, 255, 255));
    RedrawWindow(board, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(PixelAt(board, 5, 5), face) << "a repaint shows the plain background";
}

TEST_F(Win32ModeTwo, TextTurnsCounterClockwiseAboutItsTopLeft) {
    Form1->Button3.Click();
    Form3->Timer1.SetEnabled(false);
    const HWND board = H(*Form3);
    RunMessagesFor(200);
    const COLORREF ink = RGB(8, 219, 51);
    {
        TCanvas canvas(*Form3);
        const auto font = canvas.SelectFont(
            TTextStyle{.Height = 25, .Width = 25, .Slant = 400, .Weight = 750, .FixedPitch = true});
        canvas.SetBkMode(TBkMode::Transparent);
        canvas.SetTextColor(ink);
        canvas.TextAt(200, 300, "WWWWWWWW");
    }
    // The line climbs to the right of its point and leaves the background around it.
    int inked = 0, top = INT_MAX;
    const HDC dc = GetDC(board);
    for (int y = 100; y < 340; y += 2)
        for (int x = 180; x < 420; x += 2)
            if (GetPixel(dc, x, y) == ink) {
                ++inked;
                top = std::min(top, y);
            }
    ReleaseDC(board, dc);
    EXPECT_GT(inked, 50);
    EXPECT_LT(top, 300 - 80);
    EXPECT_EQ(PixelAt(board, 190, 330), GetSysColor(COLOR_BTNFACE)) << "a transparent background";
}

// The logical font that a text style becomes, as the system's font mapper takes it: the board's heavy,
// wide, fixed-pitch text drawn quickly, and the sizes at the edges of the int range.
TEST(Win32TextStyle, IsTheLogicalFontTheBoardAlwaysDrewWith) {
    struct Case {
        const char* what;
        TTextStyle style;
        LONG height, width;
        BYTE pitchAndFamily;
    };
    const Case cases[] = {
        {"the board's text",
         {.Height = 25, .Width = 25, .Slant = 400, .Weight = 750, .FixedPitch = true},
         25,
         25,
         FF_MODERN},
        {"a proportional text", {.Height = 12, .Width = 0, .Slant = -400, .Weight = 400}, 12, 0, FF_DONTCARE},
        {"the largest sizes",
         {.Height = INT32_MAX, .Width = INT32_MIN, .Slant = 0, .Weight = 750, .FixedPitch = true},
         INT32_MAX,
         -INT32_MAX,
         FF_MODERN},
        {"the smallest size, which has no magnitude of its own",
         {.Height = INT32_MIN, .Width = -1, .Weight = 750},
         -INT32_MAX,
         -1,
         FF_DONTCARE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LOGFONTW font = platform::win32::LogFontOf(c.style);
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfWidth, c.width);
        EXPECT_EQ(font.lfEscapement, c.style.Slant);
        EXPECT_EQ(font.lfOrientation, 0);
        EXPECT_EQ(font.lfWeight, c.style.Weight);
        EXPECT_EQ(font.lfItalic, 0);
        EXPECT_EQ(font.lfUnderline, 0);
        EXPECT_EQ(font.lfStrikeOut, 0);
        EXPECT_EQ(font.lfCharSet, DEFAULT_CHARSET);
        EXPECT_EQ(font.lfOutPrecision, OUT_TT_PRECIS);
        EXPECT_EQ(font.lfClipPrecision, 0);
        EXPECT_EQ(font.lfQuality, DRAFT_QUALITY);
        EXPECT_EQ(font.lfPitchAndFamily, c.pitchAndFamily);
        EXPECT_STREQ(font.lfFaceName, L"") << "the mapper picks a face of the family";
    }
}

TEST_F(Win32ModeTwo, EveryFontATickMakesIsReleased) {
    // The count sees a leak where there is one.
    const int before = GdiObjects();
    std::vector<HFONT> leaked;
    for (int i = 0; i < 64; ++i)
        leaked.push_back(CreateFontW(20 + i, 0, 0, 0, 400, 0, 0, 0, 1, 0, 0, 0, 0, L""));
    EXPECT_GE(GdiObjects() - before, 64);
    for (HFONT font : leaked)
        DeleteObject(font);

    Form1->SpinEdit6.UserEdited("1");
    Form1->Button3.Click();
    ASSERT_TRUE(RunMessagesUntil([] { return Form1->ModeTwo.ScatterIndex >= 2; }));
    const int start = GdiObjects();
    // Ten thousand ticks, by the timer at its 1 ms pause and by hand between the message runs.
    int ticks = 0;
    Form3->Timer1.OnTimer = [&] {
        ++ticks;
        Form3->Timer1Timer();
    };
    for (int round = 0; ticks < 10000; ++round) {
        if (round % 2) Form1->CheckBox2.SetChecked(!Form1->CheckBox2.Checked());
        for (int i = 0; i < 100; ++i, ++ticks)
            Form3->Timer1Timer();
        Application.ProcessMessages();
    }
    std::printf("GDI objects %d before, %d after %d ticks (%s)\n", start, GdiObjects(), ticks,
                GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) ? "the system's count"
                                                                    : "handle slots probed");
    EXPECT_LE(GdiObjects() - start, 2) << "after " << ticks << " ticks";
}

} // namespace
