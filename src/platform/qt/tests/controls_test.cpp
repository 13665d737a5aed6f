// The list box, the save-file dialog and a form's own picture on the real Qt widgets, in-process, each
// on a small window of its own: items and choices by keys and mouse, the name a screen reader hears,
// the keys an open list keeps from the window; the dialog's cancel, choice and overwrite question
// with timers ticking under it; and what OnPaint draws, seen on the screen after the window was
// covered and uncovered, asked for again and resized. Runs on a virtual display (scripts/xsession.sh).
#include "platform/application.h"
#include "platform/canvas.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/qt/peer.h"
#include "platform/timer.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace platform;

// How long the window manager may take to act on a window on a busy machine.
constexpr int kWindowSystemWait = 15000;

QWidget* W(const TControl& control) { return qt::WidgetOf(control); }

// Acts once on the next modal window of the kind `Box` that comes up, from inside the loop that shows
// it, and returns at once. Each wait polls with a timer of its own, so that a box that one action
// opens (the dialog's question) is still answered by the next.
template <class Box> void OnNextModal(std::function<void(Box&)> act) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(20);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* box = qobject_cast<Box*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll->stop();
        poll->deleteLater();
        act(*box);
    });
    poll->start();
}

class QtWindowTest : public ::testing::Test {
  protected:
    void SetUp() override { Application.Initialize(); }

    void ShowActive(TForm& form) {
        form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W(form), kWindowSystemWait));
    }
};

// ---- The list box

class QtListBox : public QtWindowTest {
  protected:
    void SetUp() override {
        QtWindowTest::SetUp();
        form.SetClientSize(300, 120);
        form.SetCaption("Список");
        heading.SetBounds(8, 8, 100, 13);
        heading.SetCaption("&спрашивать  ");
        heading.FocusControl = &box;
        box.SetBounds(8, 24, 160, 21);
        box.TabOrder = 0;
        box.SetItems({"слово → перевод", "перевод → слово", "в обе стороны"});
        box.SetItemIndex(0);
        box.OnChange = [this] { chosen.push_back(box.ItemIndex()); };
        button.SetBounds(180, 24, 75, 25);
        button.SetCaption("старт");
        button.TabOrder = 1;
        button.OnClick = [this] { ++clicks; };
        form.OnShortcut = [this](char32_t key, const TControl* focus) {
            offered += key;
            offeredFocus = focus;
            return false;
        };
        ASSERT_NO_FATAL_FAILURE(ShowActive(form));
        W(box)->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([this] { return W(box)->hasFocus(); }, kWindowSystemWait));
    }

    QComboBox& Combo() { return static_cast<QComboBox&>(*W(box)); }
    // Keys as the window system delivers them: to the focus, or to the list while it is open.
    void Press(Qt::Key key) { QTest::keyClick(W(form)->windowHandle(), key); }
    void Type(const QString& character) {
        QTest::sendKeyEvent(QTest::Click, W(form)->windowHandle(), Qt::Key_unknown, character,
                            Qt::NoModifier);
    }
    bool ListOpen() {
        QWidget* popup = QApplication::activePopupWidget();
        return popup && popup->isAncestorOf(Combo().view());
    }

    TForm form{"Lists"};
    TLabel heading{&form, "Label1"};
    TComboBox box{&form, "ComboBox1"};
    TButton button{&form, "Button1"};
    std::vector<int> chosen; // ItemIndex at each OnChange
    std::u32string offered;
    const TControl* offeredFocus = nullptr;
    int clicks = 0;
};

TEST_F(QtListBox, ShowsTheItemsAndChoiceThatTheProgramSetsWithoutTakingThemForTheUsers) {
    EXPECT_FALSE(Combo().isEditable());
    ASSERT_EQ(Combo().count(), 3);
    EXPECT_EQ(Combo().itemText(2), "в обе стороны");
    EXPECT_EQ(Combo().currentIndex(), 0);
    EXPECT_EQ(Combo().geometry(), QRect(8, 24, 160, 21));

    box.SetItemIndex(2);
    EXPECT_EQ(Combo().currentIndex(), 2);
    box.SetItems({"по словарю", "по памяти"}); // the chosen item is gone: none is chosen
    EXPECT_EQ(Combo().count(), 2);
    EXPECT_EQ(Combo().currentIndex(), -1);
    box.SetItemIndex(1);
    EXPECT_EQ(Combo().currentText(), "по памяти");
    EXPECT_TRUE(chosen.empty()) << "the program's own changes are no choice of the user's";
}

TEST_F(QtListBox, TheUserChoosesWithTheKeysAndTheMouse) {
    struct Step {
        const char* what;
        std::function<void()> act;
        int index;
    };
    const std::vector<Step> steps = {
        {"Down", [this] { Press(Qt::Key_Down); }, 1},
        {"Down again", [this] { Press(Qt::Key_Down); }, 2},
        {"Up", [this] { Press(Qt::Key_Up); }, 1},
        {"a letter: the item it begins", [this] { Type(QStringLiteral("с")); }, 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        chosen.clear();
        step.act();
        EXPECT_EQ(box.ItemIndex(), step.index);
        EXPECT_EQ(chosen, std::vector<int>{step.index});
    }

    // The mouse: a click opens the list, a click on an item chooses it. A release within a double
    // click's time of the opening press is taken as part of it, as a user's quick click would be.
    chosen.clear();
    QTest::mouseClick(W(box), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ListOpen(); }, kWindowSystemWait));
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    QAbstractItemView* view = Combo().view();
    const QRect item = view->visualRect(view->model()->index(2, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ListOpen(); }, kWindowSystemWait));
    EXPECT_EQ(box.ItemIndex(), 2);
    EXPECT_EQ(chosen, std::vector<int>{2});
}

// Closed, a list is no field: a key that types a character is offered to the window first, with the
// list as the control that has the keyboard. Open, the list takes every key: Enter chooses there and
// presses no button.
TEST_F(QtListBox, AnOpenListKeepsItsKeysFromTheWindow) {
    Type(QStringLiteral("7"));
    EXPECT_EQ(offered, U"7");
    EXPECT_EQ(offeredFocus, &box);

    offered.clear();
    Press(Qt::Key_Space);
    ASSERT_TRUE(QTest::qWaitFor([this] { return ListOpen(); }, kWindowSystemWait)) << "Space opens the list";
    Press(Qt::Key_Down);
    Type(QStringLiteral("7"));
    Press(Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([this] { return !ListOpen(); }, kWindowSystemWait));
    EXPECT_EQ(box.ItemIndex(), 1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(offered, U" ") << "only the Space that opened the list was offered";
}

// Its heading names it; on Linux Qt tells assistive tools the chosen item as a list's name, and the
// heading as the label it is labelled by, which is what a screen reader reads out with it.
TEST_F(QtListBox, AScreenReaderHearsItsHeadingAndItsChoice) {
    EXPECT_EQ(W(box)->accessibleName(), "спрашивать");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(W(box));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::ComboBox);
    EXPECT_EQ(accessible->text(QAccessible::Value), "слово → перевод");
    const auto labels = accessible->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels.front().first->text(QAccessible::Name).trimmed(), "спрашивать");
}

// ---- The save-file dialog

class QtSaveDialog : public QtWindowTest {
  protected:
    void SetUp() override {
        QtWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        dialog.Title = "экспорт истории";
        dialog.InitialDir = folder.path().toStdString();
        dialog.FileName = "reviews.csv";
    }

    std::string PathOf(const char* name) const { return QDir(folder.path()).filePath(name).toStdString(); }
    static QLineEdit& NameBox(QFileDialog& box) {
        auto* edit = box.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        EXPECT_NE(edit, nullptr);
        return *edit;
    }
    // Types a name into the dialog's name box and presses Enter, as the user saves.
    static void SaveAs(QFileDialog& box, const QString& name) {
        NameBox(box).setText(name);
        QTest::keyClick(&NameBox(box), Qt::Key_Return);
    }

    QTemporaryDir folder;
    TSaveDialog dialog;
};

TEST_F(QtSaveDialog, OpensWithItsTitleFolderAndNameAndCancelChangesNothing) {
    bool seen = false;
    OnNextModal<QFileDialog>([&](QFileDialog& box) {
        seen = true;
        EXPECT_EQ(box.windowTitle(), "экспорт истории");
        EXPECT_EQ(box.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_TRUE(box.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(box.directory().absolutePath(), QDir(folder.path()).absolutePath());
        EXPECT_EQ(NameBox(box).text(), "reviews.csv");
        box.reject();
    });
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(seen);
    EXPECT_EQ(dialog.FileName, "reviews.csv");
}

TEST_F(QtSaveDialog, ANewNameIsTakenAsAFullPathWhileTimersTick) {
    TTimer timer{"Timer1"};
    int ticks = 0;
    timer.OnTimer = [&] { ++ticks; };
    timer.SetInterval(20);
    OnNextModal<QFileDialog>([&](QFileDialog& box) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, kWindowSystemWait))
            << "ticks under the dialog";
        SaveAs(box, QStringLiteral("история.csv"));
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, PathOf("история.csv"));
}

// A name that is there is asked about: "no" leaves the dialog open for another name, "yes" takes it.
TEST_F(QtSaveDialog, AFileThatIsThereIsReplacedOnlyOnceTheUserSaysSo) {
    QFile existing(QString::fromStdString(PathOf("reviews.csv")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    std::vector<QString> questions;
    auto answer = [&](QMessageBox::StandardButton button) {
        OnNextModal<QMessageBox>([&, button](QMessageBox& question) {
            questions.push_back(question.text());
            question.button(button)->click();
        });
    };
    OnNextModal<QFileDialog>([&](QFileDialog& box) {
        answer(QMessageBox::No);
        SaveAs(box, QStringLiteral("reviews.csv"));
        EXPECT_TRUE(box.isVisible()) << "still open after \"no\"";
        answer(QMessageBox::Yes);
        SaveAs(box, QStringLiteral("reviews.csv"));
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName, PathOf("reviews.csv"));
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_TRUE(questions[0].contains("reviews.csv")) << questions[0].toStdString();
}

// A symbolic link at the name is asked about as a file is, whether it points to someone's file or
// nowhere: Qt's own look at the name follows the link, and a dangling one looked free.
TEST_F(QtSaveDialog, ALinkAtTheNameIsAskedAboutAsAFileIs) {
    QFile other(QString::fromStdString(PathOf("other.csv")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();
    const struct {
        const char* kind;
        const char* name;
        const char* target;
    } cases[] = {
        {"a link to another file", "planted.csv", "other.csv"},
        {"a link that points nowhere", "dangling.csv", "gone.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        std::filesystem::create_symlink(c.target, PathOf(c.name));
        dialog.FileName = "reviews.csv"; // not the last name, which the list would keep chosen
        std::vector<QString> questions;
        OnNextModal<QFileDialog>([&](QFileDialog& box) {
            OnNextModal<QMessageBox>([&](QMessageBox& question) {
                questions.push_back(question.text());
                question.button(QMessageBox::Yes)->click();
            });
            SaveAs(box, QString::fromUtf8(c.name));
        });
        ASSERT_TRUE(dialog.Execute());
        EXPECT_EQ(dialog.FileName, PathOf(c.name));
        ASSERT_EQ(questions.size(), 1u);
        EXPECT_TRUE(questions[0].contains(QString::fromUtf8(c.name))) << questions[0].toStdString();
    }
}

// ---- A form's own picture

class QtFormPicture : public QtWindowTest {
  protected:
    void SetUp() override {
        QtWindowTest::SetUp();
        form.SetClientSize(200, 120);
        form.Color = clSilver;
        form.SetLeft(120);
        form.SetTop(120);
        // A bar in the top left corner, one at the right edge, and a word below.
        form.OnPaint = [this] {
            ++paints;
            TCanvas canvas(form);
            canvas.FillRect(10, 10, 40, 30, barColor);
            canvas.FillRect(form.ClientWidth() - 30, 10, 20, 20, clRed);
            canvas.SetBkMode(TBkMode::Transparent);
            canvas.SetTextColor(clBlue);
            const auto font = canvas.SelectFont({.Height = 20, .Weight = 700});
            canvas.TextAt(10, 60, "статистика");
        };
        ASSERT_NO_FATAL_FAILURE(ShowActive(form));
    }

    // The window's client area as the screen shows it now, whatever lies on top.
    QImage OnScreen() {
        QApplication::processEvents();
        const QWidget* window = W(form);
        const QPoint at = window->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), window->width(), window->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QRgb Rgb(TColor color) { return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }
    // Whether the screen shows the colour at the point of the client area, within the deadline.
    bool ShowsSoon(QPoint at, TColor color) {
        return QTest::qWaitFor([&] { return OnScreen().pixel(at) == Rgb(color); }, kWindowSystemWait);
    }
    int Count(const QImage& image, QRect area, TColor color) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += image.pixel(x, y) == Rgb(color);
        return count;
    }

    TForm form{"Picture"};
    int paints = 0;
    TColor barColor = clRed;
};

TEST_F(QtFormPicture, WhatOnPaintDrawsStaysThroughCoveringAskingAndResizing) {
    ASSERT_TRUE(ShowsSoon({20, 20}, clRed)) << "the first picture";
    EXPECT_TRUE(ShowsSoon({100, 100}, clSilver)) << "the form's colour around it";
    EXPECT_GT(Count(OnScreen(), QRect(10, 60, 150, 30), clBlue), 20) << "the word drawn in blue";

    // Another window over it, then gone: the picture is there again.
    QWidget cover(nullptr, Qt::Window | Qt::FramelessWindowHint);
    cover.setAutoFillBackground(true);
    cover.setPalette(QPalette(Qt::green));
    cover.setGeometry(QRect(W(form)->mapToGlobal(QPoint(0, 0)), W(form)->size()));
    cover.show();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return OnScreen().pixel(20, 20) == qRgb(0, 255, 0); }, kWindowSystemWait))
        << "covered";
    cover.hide();
    EXPECT_TRUE(ShowsSoon({20, 20}, clRed)) << "uncovered";

    // Asked for again: the new picture replaces the old.
    const int before = paints;
    barColor = clLime;
    form.Invalidate();
    EXPECT_TRUE(ShowsSoon({20, 20}, clLime));
    EXPECT_GT(paints, before);

    // Resized: the bar at the right edge follows it, and the old place shows the form's colour.
    form.SetClientSize(300, 120);
    EXPECT_TRUE(ShowsSoon({285, 15}, clRed)) << "at the new right edge";
    EXPECT_TRUE(ShowsSoon({185, 15}, clSilver)) << "not where the edge was";
}

// Drawing outside a paint still goes to the layer that holds it until the window changes (mode
// two's board), and a form that paints no picture of its own keeps it.
TEST_F(QtWindowTest, DrawingOutsideAPaintIsKeptAsBefore) {
    TForm board{"Board"};
    board.SetClientSize(160, 100);
    board.Color = clSilver;
    ASSERT_NO_FATAL_FAILURE(ShowActive(board));
    QTest::qWait(100);
    {
        TCanvas canvas(board);
        canvas.FillRect(5, 5, 30, 30, clBlue);
    }
    const QImage picture = W(board)->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.pixel(10, 10), qRgb(0, 0, 255));
    EXPECT_EQ(picture.pixel(80, 80), qRgb(192, 192, 192));
}

} // namespace
