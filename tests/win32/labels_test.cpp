// Labels on the real Win32 windows: a label that holds a count grows with its text, so that no
// digit is cut, as far as ten digits.
#include "platform/native.h"
#include "platform/win32/win32.h"
#include "pump.h"
#include "shell/main_window.h"
#include "shown_program.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using pump::RunMessagesUntil;

// The rightmost column of the control's own picture where anything but its background shows.
int RightmostInk(HWND control) {
    RECT client{};
    GetClientRect(control, &client);
    const HDC dc = GetDC(control);
    const COLORREF background = GetPixel(dc, 0, 0);
    int right = -1;
    for (int x = 0; x < client.right; ++x)
        for (int y = 0; y < client.bottom; ++y)
            if (GetPixel(dc, x, y) != background) right = x;
    ReleaseDC(control, dc);
    return right;
}

using Labels = ShownProgram;

TEST_F(Labels, TheCountLabelHoldsEveryDigitUpToTen) {
    TLabel& count = Form1->Label15;
    const HWND window = platform::win32::WindowHandle(count);
    std::string digits;
    for (int n = 1; n <= 10; ++n) {
        digits += std::to_string(n % 10);
        const std::string caption = "кооличество слов в словаре " + digits;
        SCOPED_TRACE(caption);
        count.SetCaption(caption);
        UpdateWindow(GetParent(window));
        platform::native::ProcessMessages();

        // The text laid out in the label's own font, as the label lays it out to draw it.
        const HDC dc = GetDC(window);
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
        const std::wstring wide = platform::win32::Widen(caption);
        RECT text{};
        DrawTextW(dc, wide.c_str(), -1, &text, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_EXPANDTABS);
        SelectObject(dc, old);
        ReleaseDC(window, dc);

        RECT client{};
        GetClientRect(window, &client);
        EXPECT_GE(client.right, text.right) << "the label is as wide as its text";
        EXPECT_EQ(count.Width(), client.right);
        // Its last digit is drawn, and not against the edge: the text ends within one character of
        // the label's end, and before it.
        int ink = -1;
        EXPECT_TRUE(RunMessagesUntil([&] {
            ink = RightmostInk(window);
            return ink >= client.right - 12 && ink < client.right - 1;
        })) << "the text's last pixel at "
            << ink << " of " << client.right;
    }
}

} // namespace
