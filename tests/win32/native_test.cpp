// The Win32 front end's own side of the platform layer, run as a Windows program: timers on the
// real message loop, text metrics, and what it reports of the machine.
#include "platform/application.h"
#include "platform/native.h"
#include "platform/system.h"
#include "platform/timer.h"
#include "rtl/errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace platform;

// Handles messages for about the given time, as the program's loop would.
void RunMessagesFor(std::uint32_t ms) {
    for (std::uint32_t waited = 0; waited < ms; waited += 5) {
        native::ProcessMessages();
        native::Sleep(5);
    }
    native::ProcessMessages();
}

// Handles messages until the condition holds, for at most ten seconds.
bool RunMessagesUntil(const std::function<bool()>& condition) {
    for (int i = 0; i < 2000 && !condition(); ++i)
        RunMessagesFor(5);
    return condition();
}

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
    EXPECT_TRUE(RunMessagesUntil([this] { return ticks >= 3; }));
    timer.SetEnabled(false);
    const int stopped = ticks;
    RunMessagesFor(150);
    EXPECT_EQ(ticks, stopped) << "no tick after disabling, not even one queued before";
}

TEST_F(NativeTimer, AnIntervalBeyondTheSystemsLongestArmsAndNeverComes) {
    timer.OnTimer = [this] { ++ticks; };
    // A negative value read from a field: more than 2^31 - 1 milliseconds.
    EXPECT_NO_THROW(timer.SetInterval(static_cast<std::uint32_t>(-1000)));
    EXPECT_TRUE(timer.Armed());
    RunMessagesFor(100);
    EXPECT_EQ(ticks, 0);
}

TEST_F(NativeTimer, IntervalZeroDisarmsWhileEnabled) {
    timer.OnTimer = [this] { ++ticks; };
    timer.SetInterval(20);
    timer.SetInterval(0);
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(timer.Armed());
    RunMessagesFor(100);
    EXPECT_EQ(ticks, 0);
}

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
    const TSize two = native::MeasureText(font, "слово номерслово номер");
    EXPECT_EQ(one.cy, 13);
    EXPECT_GT(one.cx, 0);
    EXPECT_EQ(two.cx, 2 * one.cx) << "Cyrillic text is measured as UTF-16, character by character";
    EXPECT_EQ(native::MeasureText(font, "").cx, 0);
    EXPECT_EQ(native::MeasureText(font, "").cy, 13) << "an empty label keeps its line height";
    EXPECT_GT(native::MeasureText(TFont{.Name = "Tahoma", .Height = 17}, "слово номер").cx, one.cx);
}

TEST(NativeSystem, WhatTheMachineReports) {
    EXPECT_EQ(native::DecimalSeparator(), U',') << "the test session runs in the Russian locale";
    EXPECT_EQ(native::PixelsPerInch(), 96);
    const TSize screen = native::ScreenSize();
    EXPECT_GT(screen.cx, 0);
    EXPECT_GT(screen.cy, 0);
    const std::string exe = native::ExeName();
    EXPECT_EQ(rtl::ApplicationTitle(exe), "native_test") << exe;
    EXPECT_EQ(ExtractFilePath(exe).back(), '\\');
}

TEST(NativeSystem, ComInitializesOnTheGuiThreadAndNestsAsTheSystemCounts) {
    ASSERT_TRUE(native::ComInitialize());
    EXPECT_TRUE(native::ComInitialize()) << "a second call on the same thread also succeeds";
    native::ComUninitialize();
    native::ComUninitialize();
}

} // namespace
