// The Qt front end's keyboard paths and the look of its boxes and dialogs, on the real widgets of
// the running program: the Tab cycle from the tab strip, the arrows on the strip, the message box's
// wrapping and frame, and the open-file dialog's font and columns. Runs on a virtual display
// (scripts/xsession.sh) and leaves pictures of the dialog and a box beside the other screenshots.
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/native.h"
#include "shell/main_window.h"
#include "shell/program.h"

#include "layout_table.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

#include "program_fixture.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace {

class QtWindows : public QtProgramTest {};

// The whole screen as the window manager shows it, frames included.
void Screenshot(const QString& name) {
    QDir().mkpath(TOLVIK_SCREENSHOTS);
    QApplication::processEvents();
    QTest::qWait(300); // let the window manager draw the frame
    const QString path = QStringLiteral(TOLVIK_SCREENSHOTS "/") + name;
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(path)) << path.toStdString();
}

// The control that has the focus, by its name; the strip stands for its tab control.
std::string FocusName() {
    QWidget* focused = QApplication::focusWidget();
    if (qobject_cast<QTabBar*>(focused)) return "strip";
    // A spin field's focus sits in its line edit.
    while (focused && focused->objectName().isEmpty())
        focused = focused->parentWidget();
    return focused ? focused->objectName().toStdString() : "(nothing)";
}

// The widget of the control of that name.
QWidget* Named(const char* name) { return W(*Form1)->findChild<QWidget*>(QString::fromUtf8(name)); }

TEST_F(QtWindows, EveryControlStandsAsTheLayoutIsWritten) {
    for (const layout::Row& row : layout::kMainWindow) {
        SCOPED_TRACE(row.name);
        QWidget* widget = Named(row.name);
        ASSERT_NE(widget, nullptr);
        // Its container, past the tab control's own inner widgets.
        QWidget* container = widget->parentWidget();
        while (container && container->objectName().startsWith("qt_"))
            container = container->parentWidget();
        EXPECT_EQ(container ? container->objectName().toStdString() : "", row.parent);
        if (std::string(row.kind) == "page") continue; // placed by its tab control
        EXPECT_EQ(widget->pos(), QPoint(row.left, row.top));
        EXPECT_EQ(widget->height(), row.height);
        if (std::string(row.kind) != "label") {
            EXPECT_EQ(widget->width(), row.width);
        } else if (std::string(row.name) != "Label5") { // the site address is a build setting
            // The Tahoma-metric face rounds its advances a little otherwise than Windows' Tahoma.
            EXPECT_NEAR(widget->width(), row.width, 4);
        }
    }
}

TEST_F(QtWindows, TheFocusStartsOnTheStripAndTabGoesRound) {
    EXPECT_EQ(FocusName(), "strip");
    auto* tabs = static_cast<QTabWidget*>(W(Form1->PageControl1));
    EXPECT_EQ(QApplication::focusWidget(), tabs->tabBar());

    std::vector<std::string> walked;
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walked.push_back(FocusName());
    }
    EXPECT_EQ(walked, (std::vector<std::string>{"SpinEdit1", "Button5", "Button2", "Button8", "Button9",
                                                "Button10", "Button13", "Button15", "Button17", "SpinEdit5",
                                                "Button7", "strip"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(FocusName(), "Button7");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(FocusName(), "SpinEdit5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "strip");

    // On the strip, Right and Left turn the pages; the focus stays on the strip.
    struct Step {
        Qt::Key key;
        int page;
    };
    for (const Step& step : {Step{Qt::Key_Right, 1}, Step{Qt::Key_Right, 2}, Step{Qt::Key_Left, 1}}) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_EQ(Form1->PageControl1.ActivePageIndex(), step.page);
        EXPECT_EQ(FocusName(), "strip");
    }
    // And Tab from the strip goes into the page in front.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(FocusName(), "CheckBox2");
}

TEST_F(QtWindows, EnterPressesAButtonFocusedByAClick) {
    int clicks = 0;
    Form1->Button2.OnClick = [&] { ++clicks; };
    QTest::mouseClick(W(Form1->Button2), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(FocusName(), "Button2");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(clicks, 2);
}

// Keys pressed on the main window as the window system delivers them: to the control with the focus.
void Press(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(window->windowHandle(), key, modifiers);
}
void Type(QWidget* window, const QString& character, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::sendKeyEvent(QTest::Click, window->windowHandle(), Qt::Key_unknown, character, modifiers);
}

// A key that types a character is the window's to take first, wherever the focus is but in a field;
// a key it takes does nothing else, and one it leaves does what it always did.
TEST_F(QtWindows, KeysThatTypeACharacterAreOfferedToTheWindowFirst) {
    std::u32string offered;
    bool take = true;
    const TControl* focus = nullptr;
    Form1->OnShortcut = [&](char32_t key, const TControl* focused) {
        offered += key;
        focus = focused;
        return take;
    };
    int clicks = 0;
    Form1->Button2.OnClick = [&] { ++clicks; };

    // On a button: digits, letters, Space and Enter. Taken, none presses the button; left, Space and
    // Enter press it as before.
    W(Form1->Button2)->setFocus();
    struct Case {
        bool take;
        std::function<void()> press;
        std::u32string offered;
        int clicks;
    };
    const std::vector<Case> onButton = {
        {true, [&] { Press(window, Qt::Key_1); }, U"1", 0},
        {true, [&] { Press(window, Qt::Key_4); }, U"4", 0},
        {true, [&] { Type(window, QStringLiteral("A"), Qt::ShiftModifier); }, U"A", 0},
        {true, [&] { Type(window, QStringLiteral("ж")); }, U"ж", 0},
        {true, [&] { Press(window, Qt::Key_Space); }, U" ", 0},
        {true, [&] { Press(window, Qt::Key_Return); }, U"\r", 0},
        {true, [&] { Press(window, Qt::Key_Enter, Qt::KeypadModifier); }, U"\r", 0},
        {false, [&] { Press(window, Qt::Key_Space); }, U" ", 1},
        {false, [&] { Press(window, Qt::Key_Return); }, U"\r", 1},
        {false, [&] { Press(window, Qt::Key_2); }, U"2", 0},
    };
    for (std::size_t i = 0; i < onButton.size(); ++i) {
        SCOPED_TRACE(i);
        offered.clear();
        clicks = 0;
        take = onButton[i].take;
        onButton[i].press();
        EXPECT_EQ(offered, onButton[i].offered);
        EXPECT_EQ(clicks, onButton[i].clicks);
        EXPECT_EQ(FocusName(), "Button2");
        EXPECT_EQ(focus, &Form1->Button2) << "the window is told where the keyboard is";
    }

    // Keys that type nothing, or call a shortcut of their own, are never offered: Tab still moves on.
    offered.clear();
    take = true;
    Press(window, Qt::Key_1, Qt::ControlModifier);
    Press(window, Qt::Key_X, Qt::AltModifier);
    Press(window, Qt::Key_Escape);
    Press(window, Qt::Key_Tab);
    EXPECT_EQ(offered, U"");
    EXPECT_EQ(FocusName(), "Button8");

    // On the tab strip; the arrows still turn the pages.
    auto* tabs = static_cast<QTabWidget*>(W(Form1->PageControl1));
    tabs->tabBar()->setFocus();
    Press(window, Qt::Key_3);
    EXPECT_EQ(focus, &Form1->PageControl1);
    Press(window, Qt::Key_Right);
    EXPECT_EQ(offered, U"3");
    EXPECT_EQ(Form1->PageControl1.ActivePageIndex(), 1);

    // On a check box: Space taken leaves it as it was; left, it ticks the box.
    W(Form1->CheckBox2)->setFocus();
    ASSERT_EQ(FocusName(), "CheckBox2");
    const bool checked = Form1->CheckBox2.Checked();
    offered.clear();
    Press(window, Qt::Key_Space);
    EXPECT_EQ(Form1->CheckBox2.Checked(), checked);
    take = false;
    Press(window, Qt::Key_Space);
    EXPECT_EQ(Form1->CheckBox2.Checked(), !checked);
    EXPECT_EQ(offered, U"  ");

    // In a field the keys are the field's own: typed into it, never offered.
    take = true;
    offered.clear();
    W(Form1->SpinEdit7)->setFocus();
    Form1->SpinEdit7.SetCaption("");
    Press(window, Qt::Key_4);
    Press(window, Qt::Key_2);
    Press(window, Qt::Key_Space);
    EXPECT_EQ(offered, U"");
    EXPECT_EQ(Form1->SpinEdit7.Caption(), "42");
}

// A property of a window as xprop prints it: what follows the "=".
QString WindowProperty(QWidget* window, const char* name) {
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(window->winId()), name});
    xprop.waitForFinished(5000);
    const QString out = QString::fromLocal8Bit(xprop.readAllStandardOutput());
    const qsizetype equals = out.indexOf('=');
    return equals < 0 ? QString() : out.mid(equals + 1).trimmed();
}

// The window manager's hints of a window: flags, functions, decorations.
std::vector<unsigned> MotifHints(QWidget* window) {
    std::vector<unsigned> values;
    for (const QString& part : WindowProperty(window, "_MOTIF_WM_HINTS").split(',', Qt::SkipEmptyParts))
        values.push_back(part.trimmed().toUInt(nullptr, 0));
    return values;
}

TEST_F(QtWindows, MessageBoxWrapsAtHalfTheScreenAndAsksForNoMinimiseOrMaximise) {
    const int half = QGuiApplication::primaryScreen()->size().width() / 2;
    QString longText;
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("слово ");
    longText += QStringLiteral("конец");
    struct Case {
        QString text;
        bool wraps;
        const char* screenshot;
    };
    for (const Case& c : {Case{longText, true, "message-box-long.png"},
                          Case{QStringLiteral("выберите словарь"), false, "message-box.png"}}) {
        SCOPED_TRACE(c.text.left(20).toStdString());
        WithModal(
            [&] { ShowMessage(c.text.toStdString()); },
            [&](QWidget* widget) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                ASSERT_NE(box, nullptr);
                ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
                QTest::qWait(100);
                auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ASSERT_NE(label, nullptr);
                const QFontMetrics metrics(label->font());
                const int natural = metrics.horizontalAdvance(c.text);
                if (c.wraps) {
                    // Wrapped at half the screen: no wider, and short of it by less than a word.
                    EXPECT_LE(label->width(), half);
                    EXPECT_GT(label->width(), half - metrics.horizontalAdvance(QStringLiteral("слово ")));
                    EXPECT_GT(label->height(), 2 * metrics.height());
                } else {
                    EXPECT_GE(label->width(), natural);
                    EXPECT_LT(label->width(), natural + 4);
                }
                EXPECT_FALSE(box->windowFlags() & Qt::WindowMinimizeButtonHint);
                EXPECT_FALSE(box->windowFlags() & Qt::WindowMaximizeButtonHint);
                // What the window manager is told: no minimise (8) nor maximise (16)
                // function, and not all functions (1).
                const std::vector<unsigned> hints = MotifHints(box);
                ASSERT_GE(hints.size(), 3u);
                EXPECT_TRUE(hints[0] & 1u) << "functions are given";
                EXPECT_EQ(hints[1] & (1u | 8u | 16u), 0u) << "functions " << hints[1];
                // The window manager offers no maximise. (Openbox keeps its minimise button
                // whatever a window asks.)
                const QString actions = WindowProperty(box, "_NET_WM_ALLOWED_ACTIONS");
                EXPECT_FALSE(actions.contains("MAXIMIZE")) << actions.toStdString();
                // Still in the middle of the screen. The box moves there once the window
                // manager has framed it, which on a busy machine comes late; a frame that Qt
                // read while the window manager was building it does not hold the box, and
                // then the box itself is measured.
                const QPoint screen = QGuiApplication::primaryScreen()->geometry().center();
                auto place = [&] {
                    const QRect frame = box->frameGeometry();
                    return frame.contains(box->geometry()) ? frame : box->geometry();
                };
                auto offCentre = [&] { return (place().center() - screen).manhattanLength(); };
                EXPECT_TRUE(QTest::qWaitFor([&] { return offCentre() <= 30; }, kWindowSystemWait))
                    << "off the middle by " << offCentre() << " pixels at " << place().x() << ","
                    << place().y() << " size " << place().width() << " x " << place().height() << " (frame "
                    << box->frameGeometry().width() << " x " << box->frameGeometry().height() << ")";
                Screenshot(c.screenshot);
                QTest::keyClick(box, Qt::Key_Return);
            });
    }
}

TEST_F(QtWindows, OpenDialogTakesTheDesktopFontAndShowsItsColumnsWhole) {
    WithModal(
        [] { QTest::mouseClick(W(Form1->Button7), Qt::LeftButton); },
        [&](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
            EXPECT_EQ(dialog->font(), QApplication::font("QFileDialog"));
            EXPECT_NE(dialog->font().family(), W(*Form1)->font().family());
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            // The program's folder holds the program and the sample dictionary at least.
            ASSERT_TRUE(QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) >= 2; }));
            // The sizes and dates come in after the names, and the dialog grows to fit
            // them once the window manager has acted on it, late on a busy machine.
            QHeaderView* header = view->header();
            auto fitted = [&] {
                for (int column = 0; column < header->count(); ++column)
                    if (header->sectionSize(column) <
                        static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
                        return false;
                return header->length() <= view->viewport()->width();
            };
            QTest::qWait(500);
            (void)QTest::qWaitFor(fitted, kWindowSystemWait);
            for (int column = 0; column < header->count(); ++column)
                EXPECT_GE(header->sectionSize(column),
                          static_cast<QAbstractItemView*>(view)->sizeHintForColumn(column))
                    << "column " << column;
            std::string sections;
            for (int column = 0; column < header->count(); ++column)
                sections += " " + std::to_string(header->sectionSize(column));
            EXPECT_LE(header->length(), view->viewport()->width())
                << "the columns run past the view: columns" << sections << ", dialog " << dialog->width()
                << " wide, " << view->model()->rowCount(view->rootIndex()) << " rows, scroll bar "
                << (view->verticalScrollBar()->isVisible() ? "shown" : "hidden");
            Screenshot("open-dialog.png");
            dialog->reject();
        });
}

} // namespace
