// The site link's hover colours on the real Win32 windows: the system's pointer is moved over the
// labels and the program's own message loop delivers what follows.
#include "platform/native.h"
#include "platform/win32/win32.h"
#include "pump.h"
#include "shell/main_window.h"
#include "shown_program.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using pump::RunMessagesUntil;

void PointAt(POINT screen) {
    SetCursorPos(screen.x, screen.y);
    platform::native::ProcessMessages();
}

POINT MiddleOf(const TControl& control) {
    RECT place{};
    GetWindowRect(platform::win32::WindowHandle(control), &place);
    return {(place.left + place.right) / 2, (place.top + place.bottom) / 2};
}

using SiteLink = ShownProgram;

TEST_F(SiteLink, HoverOverEitherLabelColoursTheLink) {
    auto& f = *Form1;
    f.Label2.SetVisible(true);
    RECT window{};
    GetWindowRect(platform::win32::WindowHandle(f), &window);
    const POINT away{window.left + 300, MiddleOf(f.Label5).y}; // the empty strip of the top row
    PointAt(away);
    const struct {
        TLabel* label;
        const char* name;
    } labels[] = {{&f.Label2, "Label2"}, {&f.Label5, "Label5"}};
    for (const auto& l : labels) {
        PointAt(MiddleOf(*l.label));
        EXPECT_TRUE(RunMessagesUntil([&] { return f.Label5.Font().Color == clBlue; })) << "over " << l.name;
        PointAt(away);
        EXPECT_TRUE(RunMessagesUntil([&] { return f.Label5.Font().Color == clBlack; }))
            << "after leaving " << l.name;
        EXPECT_EQ(f.Label2.Font().Color, clRed);
    }
}

} // namespace
