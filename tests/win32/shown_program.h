#pragma once
// The program started in the test's own process on the real Win32 windows, its main window shown
// and on the screen before each test, and shut down after it.
#include "platform/win32/win32.h"
#include "pump.h"
#include "shell/main_window.h"
#include "shell/program.h"

#include <gtest/gtest.h>

class ShownProgram : public ::testing::Test {
  protected:
    void SetUp() override {
        StartUp();
        Form1->Show();
        ASSERT_TRUE(pump::RunMessagesUntil(
            [] { return IsWindowVisible(platform::win32::WindowHandle(*Form1)) != 0; }));
    }
    void TearDown() override { ShutDown(); }
};
