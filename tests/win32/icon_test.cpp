// The windows of a program that carries an icon (resource 1, as tolvik.exe does) show that icon;
// this test program is linked with the same icon.
#include "platform/application.h"
#include "platform/controls.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(NativeIcon, WindowsShowTheProgramsOwnIcon) {
    Application.Initialize();
    const HICON own = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1));
    ASSERT_NE(own, nullptr) << "the test program carries the icon";

    TForm form("IconTest");
    form.SetCaption("icon test");
    form.SetClientSize(120, 40);
    form.Show();
    const HWND window = FindWindowW(L"TolvikForm", L"icon test");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)), own);
    EXPECT_NE(reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON)),
              LoadIconW(nullptr, MAKEINTRESOURCEW(32512)))
        << "not the system's application icon";
    form.Hide();
}

} // namespace
