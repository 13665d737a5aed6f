// The Qt front end's real widgets, driven in-process with Qt Test's input events: the main window
// as built from its layout, the spin fields' keys and arrows, buttons' keys, label ampersands, tab
// order, real timers, and the dialogs and boxes. Runs on a virtual display (scripts/xsession.sh).
#include "platform/application.h"
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/timer.h"
#include "shell/program.h"
#include "shell/main_window.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "program_fixture.h"

#include <xcb/xcb.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

class QtFrontEnd : public QtProgramTest {};

// Types text key by key; Qt Test spells out only ASCII keys, so others go as bare characters.
void Type(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        if (ch.unicode() < 128)
            QTest::keyClick(widget, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

void ForEachControl(TControl& control, const std::function<void(TControl&)>& visit) {
    visit(control);
    // Only containers have children; every other kind of control is a leaf.
    if (auto* container = dynamic_cast<TWinControl*>(&control))
        for (TControl* child : container->Controls())
            ForEachControl(*child, visit);
}

TEST_F(QtFrontEnd, MainWindowStandsAsItsLayoutSays) {
    EXPECT_EQ(window->windowTitle(), "Толвик ver. 1");
    EXPECT_EQ(window->size(), QSize(577, 209));
    EXPECT_EQ(window->palette().color(QPalette::Window), QColor(192, 192, 192));
    // The Tahoma-metric face is there, so labels measure as on Windows.
    EXPECT_EQ(QFontInfo(W(Form1->Label15)->font()).family(), "Tahoma");
    EXPECT_EQ(W(Form1->Label15)->height(), 13);
    EXPECT_EQ(W(Form1->Label11)->height(), 21);

    ForEachControl(*Form1, [](TControl& c) {
        if (c.Kind == ControlKind::Form || c.Kind == ControlKind::TabSheet) return;
        EXPECT_EQ(W(c)->geometry(), QRect(c.Left(), c.Top(), c.Width(), c.Height())) << c.Name;
        EXPECT_EQ(W(c)->isHidden(), !c.Visible()) << c.Name;
    });
    EXPECT_TRUE(W(Form1->Label2)->isHidden());
    EXPECT_EQ(W(Form1->Label2)->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Nothing on a page reaches past the page's client area.
    auto* tabs = static_cast<QTabWidget*>(W(Form1->PageControl1));
    for (TTabSheet* page : Form1->PageControl1.Pages) {
        tabs->setCurrentWidget(W(*page));
        QApplication::processEvents();
        for (TControl* c : page->Controls())
            EXPECT_TRUE(W(*page)->rect().contains(W(*c)->geometry()))
                << c->Name << " spills out of " << page->Name;
    }
    EXPECT_EQ(tabs->tabText(0), "Режим один");
    EXPECT_EQ(tabs->tabText(1), "Режим два");
    EXPECT_EQ(tabs->tabText(2), "Режим три");
}

// The sides of the icons the window carries to the window manager (_NET_WM_ICON: width, height,
// then the pixels, for each size in turn); empty when it carries none.
std::vector<int> WindowIconSizes(QWidget* window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return {};
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, 12, "_NET_WM_ICON"), nullptr);
    if (!atom) return {};
    const auto cookie = xcb_get_property(connection, 0, static_cast<xcb_window_t>(window->winId()), atom->atom,
                                         XCB_ATOM_CARDINAL, 0, UINT32_MAX / 4);
    std::free(atom);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, cookie, nullptr);
    if (!reply) return {};
    const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
    const std::size_t count = static_cast<std::size_t>(xcb_get_property_value_length(reply)) / 4;
    std::vector<int> sides;
    for (std::size_t at = 0; at + 2 <= count;) {
        const std::uint32_t width = data[at], height = data[at + 1];
        if (width != height || width == 0) break;
        sides.push_back(static_cast<int>(width));
        at += 2 + std::size_t{width} * height;
    }
    std::free(reply);
    return sides;
}

TEST_F(QtFrontEnd, MainWindowCarriesTheIconAtEverySizeOnceShown) {
    // The large sizes come after the window is first drawn; they must still come.
    const std::vector<int> every{16, 32, 48, 64, 128, 256};
    std::vector<int> sides;
    QElapsedTimer waited;
    waited.start();
    while ((sides = WindowIconSizes(window)) != every && waited.elapsed() < kWindowSystemWait)
        QTest::qWait(20);
    EXPECT_EQ(sides, every);
}

TEST_F(QtFrontEnd, PagesFollowTheUserAndTheProgram) {
    auto* tabs = static_cast<QTabWidget*>(W(Form1->PageControl1));
    EXPECT_EQ(tabs->currentIndex(), 0);
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(Form1->PageControl1.ActivePage(), &Form1->TabSheet3);
    Form1->PageControl1.SetActivePage(&Form1->TabSheet2);
    EXPECT_EQ(tabs->currentIndex(), 1);
    EXPECT_EQ(Form1->PageControl1.ActivePageIndex(), 1);
}

TEST_F(QtFrontEnd, LabelsShowAmpersandsAsMnemonics) {
    struct Case {
        const char* caption;
        const char* shown;
    };
    for (const Case& c : {Case{"a&bc", "abc"}, Case{"Tom && Jerry", "Tom & Jerry"}, Case{"&&&x", "&x"},
                          Case{"кот=&кошка", "кот=кошка"}, Case{"<b>не жирный</b>", "<b>не жирный</b>"}}) {
        Form1->Label11.SetCaption(c.caption);
        auto* label = static_cast<QLabel*>(W(Form1->Label11));
        EXPECT_EQ(label->text(), QString::fromUtf8(c.shown)) << c.caption;
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        EXPECT_EQ(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                  QString::fromUtf8(c.shown));
        // The label is as wide as the text it shows, not as its caption.
        EXPECT_EQ(label->width(), QFontMetrics(label->font()).horizontalAdvance(QString::fromUtf8(c.shown)));
    }
}

TEST_F(QtFrontEnd, SpinFieldTakesOnlyNumberKeysAndKeepsTheText) {
    auto* field = static_cast<QAbstractSpinBox*>(W(Form1->SpinEdit5));
    field->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kWindowSystemWait))
        << "active window: " << ActiveWindowName();
    const QString separator = QLocale::system().decimalPoint();
    struct Case {
        QString typed;
        QString kept;
    };
    for (const Case& c :
         {Case{"12", "12"}, Case{"1a2 b", "12"}, Case{"-+7", "-+7"},
          Case{"3" + separator + "5", "3" + separator + "5"}, Case{"x=y", ""}, Case{"ж٣", ""}}) {
        Form1->SpinEdit5.SetCaption("");
        Type(field, c.typed);
        EXPECT_EQ(field->text(), c.kept) << c.typed.toStdString();
        EXPECT_EQ(Form1->SpinEdit5.Caption(), c.kept.toStdString()) << c.typed.toStdString();
    }
    // Text from an input method passes the same filter.
    for (const Case& c : {Case{"42", "42"}, Case{"4ж", ""}}) {
        Form1->SpinEdit5.SetCaption("");
        QInputMethodEvent composed;
        composed.setCommitString(c.typed);
        QApplication::sendEvent(field, &composed);
        EXPECT_EQ(field->text(), c.kept) << c.typed.toStdString();
    }
    // Enter is refused; the text stays and no button is pressed.
    int clicks = 0;
    Form1->Button7.OnClick = [&] { ++clicks; };
    Form1->SpinEdit5.SetCaption("99");
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(field->text(), "99");
    EXPECT_EQ(clicks, 0);
    // Backspace and pasting are not filtered: the text is whatever the user left there.
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(Form1->SpinEdit5.Caption(), "9");
}

TEST_F(QtFrontEnd, SpinFieldArrowsAndKeysStepTheValueRead) {
    auto* field = static_cast<QAbstractSpinBox*>(W(Form1->SpinEdit1));
    field->setFocus();
    QStyleOptionSpinBox option;
    option.initFrom(field);
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
    const QPoint up =
        field->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, field).center();
    const QPoint down =
        field->style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown, field).center();

    struct Case {
        const char* before;
        std::function<void()> press;
        const char* after;
    };
    const std::vector<Case> cases = {
        {"+", [&] { QTest::keyClick(field, Qt::Key_Up); }, "1"},
        {"", [&] { QTest::keyClick(field, Qt::Key_Down); }, "-1"},
        {"2147483647", [&] { QTest::keyClick(field, Qt::Key_Up); }, "-2147483648"},
        {"0x10", [&] { QTest::keyClick(field, Qt::Key_Up); }, "17"},
        {"1,5", [&] { QTest::keyClick(field, Qt::Key_Down); }, "-1"},
        {"41", [&] { QTest::mouseClick(field, Qt::LeftButton, {}, up); }, "42"},
        {"41", [&] { QTest::mouseClick(field, Qt::LeftButton, {}, down); }, "40"},
        {"7", [&] { QTest::keyClick(field, Qt::Key_PageUp); }, "7"},
    };
    for (const Case& c : cases) {
        Form1->SpinEdit1.SetCaption(c.before);
        c.press();
        EXPECT_EQ(field->text().toStdString(), c.after) << "from " << c.before;
        EXPECT_EQ(Form1->SpinEdit1.Caption(), c.after) << "from " << c.before;
    }
}

TEST_F(QtFrontEnd, EnterPressesTheFocusedButtonAndEscapeNone) {
    int stop = 0, start = 0;
    Form1->Button2.OnClick = [&] { ++stop; };
    Form1->Button17.OnClick = [&] { ++start; };
    QWidget* button = W(Form1->Button2);
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Return);
    QTest::keyClick(button, Qt::Key_Enter);
    QTest::keyClick(button, Qt::Key_Space);
    QTest::keyClick(button, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_Escape);
    EXPECT_EQ(stop, 3);
    EXPECT_EQ(start, 0);
}

// The names of the controls that Tab visits from `start`, `count` presses.
std::vector<std::string> WalkTabs(const TControl& start, int count) {
    W(start)->setFocus();
    std::vector<std::string> walked;
    for (int i = 0; i < count; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focused = QApplication::focusWidget();
        // A spin field's focus sits in its line edit.
        while (focused && focused->objectName().isEmpty())
            focused = focused->parentWidget();
        walked.push_back(focused ? focused->objectName().toStdString() : "?");
    }
    return walked;
}

TEST_F(QtFrontEnd, TabWalksThePageInItsTabOrder) {
    EXPECT_EQ(WalkTabs(Form1->SpinEdit1, 9),
              (std::vector<std::string>{"Button5", "Button2", "Button8", "Button9", "Button10", "Button13",
                                        "Button15", "Button17", "SpinEdit5"}));

    // The order comes from TabOrder, not from the order in which the controls were made.
    Form1->PageControl1.SetActivePage(&Form1->TabSheet2);
    Form1->CheckBox2.TabOrder = 3;
    Form1->Button3.TabOrder = 2;
    Form1->SpinEdit6.TabOrder = 1;
    Form1->SpinEdit7.TabOrder = 0;
    platform::native::ApplyTabOrder(Form1->TabSheet2);
    EXPECT_EQ(WalkTabs(Form1->SpinEdit7, 3), (std::vector<std::string>{"SpinEdit6", "Button3", "CheckBox2"}));
}

TEST_F(QtFrontEnd, RealTimersTickAlsoUnderABoxAndNeverForHugeIntervals) {
    TTimer& timer = Form1->Timer4;
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(20);
    QElapsedTimer clock;
    clock.start();
    timer.SetEnabled(true);
    QTest::qWait(300);
    // A loaded machine may hold the process back: the ticks come late, but they come.
    (void)QTest::qWaitFor([&] { return ticks >= 5; }, kWindowSystemWait);
    EXPECT_GE(ticks, 5) << "in " << clock.elapsed() << " ms";
    EXPECT_LE(ticks, clock.elapsed() / 20 + 1)
        << "in " << clock.elapsed() << " ms: late ticks are not piled up";

    int underBox = 0;
    WithModal([] { ShowMessage("пауза"); },
              [&](QWidget* box) {
                  const int before = ticks;
                  (void)QTest::qWaitFor([&] { return ticks - before >= 3; }, kWindowSystemWait);
                  underBox = ticks - before;
                  static_cast<QMessageBox*>(box)->button(QMessageBox::Ok)->click();
              });
    EXPECT_GE(underBox, 3);

    // A negative field value read as an unsigned interval: armed, but no tick comes.
    ticks = 0;
    timer.SetInterval(static_cast<std::uint32_t>(-1000));
    EXPECT_TRUE(timer.Armed());
    timer.SetInterval(static_cast<std::uint32_t>(INT_MAX) + 1u);
    QTest::qWait(150);
    EXPECT_EQ(ticks, 0);

    // A tick that disarms its own timer is its last.
    timer.SetInterval(10);
    timer.OnTimer = [&] {
        ++ticks;
        timer.SetEnabled(false);
    };
    (void)QTest::qWaitFor([&] { return ticks >= 1; }, kWindowSystemWait);
    QTest::qWait(150);
    EXPECT_EQ(ticks, 1);
}

TEST_F(QtFrontEnd, MessageAndErrorBoxes) {
    struct Case {
        std::function<void()> show;
        QMessageBox::Icon icon;
        QString text;
        Qt::Key key;
    };
    const std::vector<Case> cases = {
        {[] { ShowMessage("в строке 3 нет знака ="); }, QMessageBox::NoIcon,
         "в строке 3 нет знака =", Qt::Key_Return},
        {[] { ShowMessage("<b>как есть</b>"); }, QMessageBox::NoIcon, "<b>как есть</b>", Qt::Key_Escape},
        {[] { ShowErrorBox("Not enough timers available"); }, QMessageBox::Critical,
         "Not enough timers available.", Qt::Key_Escape},
    };
    for (const Case& c : cases) {
        WithModal(c.show, [&](QWidget* widget) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), Q(Application.Title()));
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->text(), c.text);
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            EXPECT_EQ(box->buttons().size(), 1);
            // Enter and Escape both press the one button.
            QTest::keyClick(box, c.key);
        });
    }
}

TEST_F(QtFrontEnd, OpenDialogStartsBesideTheProgramAndRemembersTheFile) {
    const QString folder = QFileInfo(Q(Application.ExeName())).absolutePath();
    const std::string dictionary = (folder + "/slovar.txt").toStdString();
    auto clickLoad = [] { QTest::mouseClick(W(Form1->Button7), Qt::LeftButton); };

    WithModal(clickLoad, [&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->directory().absolutePath(), folder);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog, kWindowSystemWait))
            << "active window: " << ActiveWindowName();
        QTest::keyClicks(dialog->focusWidget(), "slovar.txt");
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(Form1->OpenDialog1.FileName, dictionary);
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 322);
    EXPECT_EQ(static_cast<QLabel*>(W(Form1->Label15))->text(), "кооличество слов в словаре 322");
    EXPECT_EQ(Form1->Learner.Words.WordList[0], "дом = house");

    // The next showing has the file chosen last in its name box; cancelling keeps the dictionary.
    WithModal(clickLoad, [&](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->selectedFiles().value(0).toStdString(), dictionary);
        dialog->reject();
    });
    EXPECT_EQ(Form1->Learner.Words.WordList.Count(), 322);
}

TEST_F(QtFrontEnd, ClosingTheMainWindowAsksThePortableClose) {
    bool closed = false;
    Form1->OnClose = [&] { closed = true; };
    window->close();
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Application.Terminated());
    EXPECT_NE(Form1->Handle, nullptr); // the window itself goes only at the end
}

} // namespace
