#pragma once
// The program started on the Qt front end's real widgets, for the in-process tests on a virtual
// display: the main window shown and active, and a way to act while a modal window is open.
#include "platform/controls.h"
#include "platform/qt/peer.h"
#include "shell/main_window.h"
#include "shell/program.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// How long the window manager may take to act on a window (activate, place, minimise) on a busy
// machine; the checks wait for it rather than read once.
inline constexpr int kWindowSystemWait = 15000;

// The widget that stands for a control.
inline QWidget* W(const platform::TControl& control) { return platform::qt::WidgetOf(control); }

class QtProgramTest : public ::testing::Test {
  protected:
    void SetUp() override {
        StartUp();
        Form1->Show();
        window = W(*Form1);
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, kWindowSystemWait))
            << "active window: " << ActiveWindowName();
    }
    void TearDown() override { ShutDown(); }

    // Runs `action`, which opens a modal window, and `whileOpen` once it is up; whileOpen closes it.
    static void WithModal(const std::function<void()>& action,
                          const std::function<void(QWidget*)>& whileOpen) {
        bool seen = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (seen || !modal || !modal->isVisible()) return;
            seen = true;
            poll.stop();
            whileOpen(modal);
        });
        poll.start();
        action();
        EXPECT_TRUE(seen) << "no modal window came up";
    }

    // The window that has the keyboard, for the message of a wait that failed.
    static std::string ActiveWindowName() {
        QWidget* active = QApplication::activeWindow();
        if (!active) return "(none)";
        return (active->metaObject()->className() + std::string(" \"") + active->windowTitle().toStdString() +
                "\"");
    }

    QWidget* window = nullptr;
};
