// The Win32 front end's own side of the platform layer, run as a Windows program: timers on the
// real message loop, text metrics, and what it reports of the machine.
#include "platform/application.h"
#include "platform/files.h"
#include "platform/native.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "platform/win32/win32.h"
#include "pump.h"
#include "rtl/errors.h"

#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform;
using namespace pump;

// Base for the timer tests. Every test gets a fresh object, so the count starts at 0 and no timer
// carries over from one test to the next. The member timer is constructed before SetUp initializes
// the application; the tests arm it only afterwards.
class NativeTimer : public ::testing::Test {
  protected:
    void SetUp() override { Application.Initialize(); }
    TTimer timer{"Timer1"};
    int ticks = 0;
};

TEST_F(NativeTimer, TicksOnTheMessageLoopUntilDisabled) {
    timer.OnTimer = [this] { ++ticks; };
    timer.SetInterval(20);
    ASSERT_TRUE(timer.Armed());
    // The first argument is polled between rounds of message handling for up to ten seconds, so a
    // slow machine delays this test rather than failing it.
    EXPECT_TRUE(RunMessagesUntil([this] { return ticks >= 3; }));
    timer.SetEnabled(false);
    // The count is taken after disabling and before any more messages are handled. The 150 ms that
    // follow would have room for seven intervals of 20 ms, so a timer still running would show.
    const int stopped = ticks;
    RunMessagesFor(150);
    EXPECT_EQ(ticks, stopped) << "no tick after disabling, not even one queued before";
}

TEST_F(NativeTimer, AnIntervalBeyondTheSystemsLongestArmsAndNeverComes) {
    timer.OnTimer = [this] { ++ticks; };
    // A negative value read from a field: more than 2^31 - 1 milliseconds.
    EXPECT_NO_THROW(timer.SetInterval(static_cast<std::uint32_t>(-1000)));
    // The cast makes 4294966296 of -1000, above the 2147483647 the system accepts. The timer must
    // still count as armed, and a tick within the next 100 ms would mean that the long interval
    // had been turned into a short one.
    EXPECT_TRUE(timer.Armed());
    RunMessagesFor(100);
    EXPECT_EQ(ticks, 0);
}

// Enabled and Armed are separate states: an interval of zero takes away the running timer but
// leaves the wish for one, so Enabled stays true.
TEST_F(NativeTimer, IntervalZeroDisarmsWhileEnabled) {
    timer.OnTimer = [this] { ++ticks; };
    timer.SetInterval(20);
    timer.SetInterval(0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.Armed());
    RunMessagesFor(100);
    EXPECT_EQ(ticks, 0);
}

// Each handler raises its own counter, so the test passes only if ticks reach the timer they
// belong to. Both must come twice, which one timer replacing the other would prevent.
TEST_F(NativeTimer, TwoTimersTickSideBySide) {
    TTimer second{"Timer2"};
    int secondTicks = 0;
    timer.OnTimer = [this] { ++ticks; };
    second.OnTimer = [&] { ++secondTicks; };
    timer.SetInterval(15);
    second.SetInterval(25);
    EXPECT_TRUE(RunMessagesUntil([&] { return ticks >= 2 && secondTicks >= 2; }));
}

TEST(NativeText, TahomaEightPointIsElevenPixelsOfCharacterIn13OfLine) {
    const TFont font{.Name = "Tahoma", .Height = 11};
    const TSize one = native::MeasureText(font, "слово номер");
    // The same eleven characters twice. One copy is 21 bytes in UTF-8, ten Cyrillic letters of two
    // bytes and a space, so the width has to come from characters and not from bytes.
    const TSize two = native::MeasureText(font, "слово номерслово номер");
    EXPECT_EQ(one.cy, 13);
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(two.cx, 2 * one.cx) << "Cyrillic text is measured as UTF-16, character by character";
    EXPECT_EQ(native::MeasureText(font, "").cx, 0);
    EXPECT_EQ(native::MeasureText(font, "").cy, 13) << "an empty label keeps its line height";
    EXPECT_GT(native::MeasureText(TFont{.Name = "Tahoma", .Height = 17}, "слово номер").cx, one.cx);
}

// These values depend on the session: besides the locale, the test needs a display at 96 pixels
// per inch, which is 100% scaling.
TEST(NativeSystem, WhatTheMachineReports) {
    EXPECT_EQ(native::DecimalSeparator(), U',') << "the test session runs in the Russian locale";
    EXPECT_EQ(native::PixelsPerInch(), 96);
    const TSize screen = native::ScreenSize();
    EXPECT_GT(screen.cx, 0);
    EXPECT_GT(screen.cy, 0);
    const std::string exe = native::ExeName();
    EXPECT_EQ(rtl::ApplicationTitle(exe), "native_test") << exe;
    // The folder part keeps its closing backslash, so a file name can be appended to it directly.
    EXPECT_EQ(ExtractFilePath(exe).back(), '\\');
}

// The apartment this thread is in, found by asking for the multithreaded one and giving it back.
std::string Apartment() {
    // S_OK means that the thread had no COM until this call, S_FALSE that it was already in the
    // multithreaded apartment. In a single-threaded one the call fails, as a thread can't change
    // its apartment.
    const HRESULT entered = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // Both S_OK and S_FALSE add an initialization that must be given back, or the question itself
    // would alter the answer to the next one. A failed call added nothing, so undoing it would
    // take away COM that belongs to someone else.
    if (SUCCEEDED(entered)) CoUninitialize();
    return entered == S_OK ? "none" : entered == S_FALSE ? "multithreaded" : "single-threaded";
}

// On threads of their own, which have no COM to begin with: one as the program's, and one already
// in the multithreaded apartment, where the front end's CoInitialize fails and so is never undone.
TEST(NativeSystem, InitializeTakesComForTheGuiThreadAndReleaseSystemGivesBackWhatItTook) {
    std::thread([] {
        native::Initialize();
        EXPECT_EQ(Apartment(), "single-threaded");
        // Called twice and released once: if each call had taken COM, one release would still
        // leave the thread single-threaded.
        native::Initialize();
        native::ReleaseSystem();
        EXPECT_EQ(Apartment(), "none") << "a second Initialize took nothing more";
        native::ReleaseSystem();
        EXPECT_EQ(Apartment(), "none");
    }).join();
    std::thread([] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        native::Initialize();
        native::ReleaseSystem();
        EXPECT_EQ(Apartment(), "multithreaded") << "the thread's own COM is left alone";
        // Balances this thread's own CoInitializeEx, which ReleaseSystem must not have undone.
        CoUninitialize();
    }).join();
}

// A drop as the shell hands it over: a DROPFILES block with the wide paths after it.
HGLOBAL MakeDrop(const std::vector<std::wstring>& paths) {
    std::wstring list;
    for (const auto& path : paths)
        list += path + L'\0';
    // Each path already ends in a null; this extra one ends the list. For the two paths dropped
    // below that makes 21 + 1 + 8 + 1 + 1 = 32 characters, or 64 bytes after the header.
    list += L'\0';
    // GHND asks for movable memory filled with zeros, so the header fields not set below, such as
    // the drop point, are zero. Being movable, the block must be locked to get a pointer.
    const HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + list.size() * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    // The cast to char* makes the offset count bytes; added to the DROPFILES pointer itself it
    // would count whole headers. It must agree with pFiles, from which the reader finds the list.
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), list.data(),
                list.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    // The handle goes to whoever receives the message. By the shell's convention the receiver
    // frees it with DragFinish, so the test doesn't free it.
    return memory;
}

TEST(NativeDrop, AWindowThatTakesFilesGetsTheirFullPathsInOrder) {
    Application.Initialize();
    TForm form("DropTarget");
    std::vector<std::string> dropped;
    // Set before the window is made, since the style checked below tells whether the form takes
    // files. The second form, with no handler, must not have it.
    form.OnDropFiles = [&](const std::vector<std::string>& paths) { dropped = paths; };
    form.CreateHandle();
    form.Show(); // its window is made when it first shows
    const HWND window = win32::WindowHandle(form);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    // SendMessageW returns only when the window has handled the message, so the paths can be
    // compared at once without running the message loop.
    SendMessageW(window, WM_DROPFILES,
                 reinterpret_cast<WPARAM>(MakeDrop({L"C:\\словари\\первый.txt", L"C:\\b.txt"})), 0);
    EXPECT_EQ(dropped, (std::vector<std::string>{"C:\\словари\\первый.txt", "C:\\b.txt"}));

    TForm other("NoDrops");
    other.CreateHandle();
    other.Show();
    EXPECT_FALSE(GetWindowLongPtrW(win32::WindowHandle(other), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    form.Hide();
    other.Hide();
}

TEST(NativeFiles, ASaveThatCannotTakeTheOldFilesPlaceLeavesItWhole) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::string folder = win32::Narrow(temp) + "tolvik-native-save\\";
    CreateDirectoryW(win32::Widen(folder).c_str(), nullptr);
    const std::string path = folder + "tolvik.ini";
    native::ReplaceFileContents(path, "[ModeOne]\r\nPause=300\r\n");
    ASSERT_EQ(native::ReadFileStart(path, 1000).bytes, "[ModeOne]\r\nPause=300\r\n");

    {
        // Another program reads the old file and lets no one replace it meanwhile.
        const HANDLE reader = CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(reader, INVALID_HANDLE_VALUE);
        EXPECT_THROW(native::ReplaceFileContents(path, "[ModeOne]\r\nPause=400\r\n"), rtl::Exception);
        CloseHandle(reader);
    }
    EXPECT_EQ(native::ReadFileStart(path, 1000).bytes, "[ModeOne]\r\nPause=300\r\n");
    WIN32_FIND_DATAW found{};
    int files = 0;
    const HANDLE search = FindFirstFileW(win32::Widen(folder + "*").c_str(), &found);
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) ++files;
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_EQ(files, 1) << "the new file is not left beside the old";

    DeleteFileW(win32::Widen(path).c_str());
    RemoveDirectoryW(win32::Widen(folder).c_str());
}

// What a reading of the settings file got, and whether that is all of it: only a file read whole
// may be written over.
TEST(NativeFiles, AFileIsReadWholeOnlyWhenAllOfItIsRead) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::string folder = win32::Narrow(temp) + "tolvik-native-read\\";
    CreateDirectoryW(win32::Widen(folder).c_str(), nullptr);
    const std::string path = folder + "tolvik.ini";
    const std::string text = "[ModeOne]\r\nPause=300\r\n";
    native::ReplaceFileContents(path, text);

    native::FileStart start = native::ReadFileStart(path, 1000);
    EXPECT_TRUE(start.whole);
    EXPECT_EQ(start.bytes, text);
    start = native::ReadFileStart(path, 10);
    EXPECT_FALSE(start.whole) << "a file over the limit";
    EXPECT_EQ(start.bytes, text.substr(0, 10));
    EXPECT_EQ(start.error, "");
    {
        // Another program holds it and lets no one read it.
        const HANDLE holder =
            CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        start = native::ReadFileStart(path, 1000);
        CloseHandle(holder);
        EXPECT_FALSE(start.whole);
        EXPECT_NE(start.error, "");
    }
    start = native::ReadFileStart(folder, 1000);
    EXPECT_FALSE(start.whole) << "a folder";
    start = native::ReadFileStart(folder + "none.ini", 1000);
    EXPECT_TRUE(start.whole) << "a missing file: nothing to keep";
    EXPECT_EQ(start.bytes, "");
    DeleteFileW(win32::Widen(path).c_str());
    RemoveDirectoryW(win32::Widen(folder).c_str());
}

} // namespace
