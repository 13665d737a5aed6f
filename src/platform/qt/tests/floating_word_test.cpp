// Mode one's floating word window on the Qt front end's real widgets, on a virtual display
// (scripts/xsession.sh): its window flags, place, size and shape, the keyboard left where it was,
// and the font dialog.
#include "modes/floating_word.h"
#include "platform/application.h"
#include "platform/system.h"
#include "shell/main_window.h"
#include "shell/program.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <gtest/gtest.h>

#include "program_fixture.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// The shape the X server holds for a window, in its pixels (here, at scale 1, the window's own):
// what the front end gives it, rather than what Qt was told.
QRegion ShapeOnTheServer(QWidget* window) {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return {};
    const auto cookie = xcb_shape_get_rectangles(connection, static_cast<xcb_window_t>(window->winId()),
                                                 XCB_SHAPE_SK_BOUNDING);
    xcb_shape_get_rectangles_reply_t* reply = xcb_shape_get_rectangles_reply(connection, cookie, nullptr);
    if (!reply) return {};
    QRegion shape;
    const xcb_rectangle_t* rectangles = xcb_shape_get_rectangles_rectangles(reply);
    for (int i = 0; i < xcb_shape_get_rectangles_rectangles_length(reply); ++i)
        shape += QRect(rectangles[i].x, rectangles[i].y, rectangles[i].width, rectangles[i].height);
    std::free(reply);
    return shape;
}

class QtFloatingWord : public QtProgramTest {
  protected:
    void SetUp() override {
        QtProgramTest::SetUp();
        Form1->Learner.Words.WordList.LoadFromBytes("кот=cat\r\nдом=house\r\nвода=water\r\n", AnsiToUtf8);
    }

    static void StartAndWaitForTheWord() {
        QTest::mouseClick(W(Form1->Button17), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([] { return Form2->Visible() && W(*Form2)->isVisible(); }, 3000));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W(*Form2)));
    }
};

TEST_F(QtFloatingWord, BorderlessOnTopShapedToItsTextAndCentredOnce) {
    StartAndWaitForTheWord();
    QWidget* word = W(*Form2);
    EXPECT_EQ(word->parentWidget(), nullptr) << "a top-level window of its own";
    EXPECT_TRUE(word->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(word->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(static_cast<QLabel*>(W(Form2->Label1))->text(), "кот=cat");

    // "кот=cat": 7 characters at 28 points give 7 * 28 + 40 = 236 and 64, so 139 x 49, centred.
    EXPECT_EQ(word->size(), QSize(139, 49));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return word->pos() == QPoint((1024 - 139) / 2, (768 - 49) / 2); }, 2000))
        << word->pos().x() << "," << word->pos().y();

    // Only the text is left of the window: the key-coloured corner is cut away, a letter's pixel stays.
    const QImage pixels = word->grab().toImage();
    const QRegion shape = ShapeOnTheServer(word);
    EXPECT_FALSE(shape.contains(QPoint(0, 0)));
    EXPECT_FALSE(shape.contains(QPoint(word->width() - 1, word->height() - 1)));
    int textPixels = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x)
            if (pixels.pixelColor(x, y) != QColor(255, 128, 128)) {
                ++textPixels;
                EXPECT_TRUE(shape.contains(QPoint(x, y))) << x << "," << y;
                EXPECT_EQ(pixels.pixelColor(x, y), QColor(Qt::red)) << "the text, unsmoothed, in its colour";
            }
    EXPECT_GT(textPixels, 50);

    // A move, then a stop and a start: the window comes back where it was.
    QTest::mouseClick(W(Form1->Button9), Qt::LeftButton);
    const QPoint moved(Form2->Left(), Form2->Top());
    QTest::mouseClick(W(Form1->Button2), Qt::LeftButton);
    EXPECT_FALSE(word->isVisible());
    StartAndWaitForTheWord();
    EXPECT_TRUE(QTest::qWaitFor([&] { return word->pos() == moved; }, 2000));
}

TEST_F(QtFloatingWord, TicksLeaveTheKeyboardWithTheWindowThatHadIt) {
    int ticks = 0;
    const auto tick = Form1->Timer4.OnTimer;
    Form1->Timer4.OnTimer = [&] {
        ++ticks;
        tick();
    };
    Form1->SpinEdit5.SetValue(100);
    StartAndWaitForTheWord();
    EXPECT_TRUE(W(*Form2)->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 4; }, 5000));
    QTest::qWait(100); // for the window manager to act on the last showing
    EXPECT_EQ(QApplication::activeWindow(), W(*Form1));
}

TEST_F(QtFloatingWord, TextInTheKeyColourIsSeeThroughToo) {
    StartAndWaitForTheWord();
    Form2->Label1.SetFontColor(8421631);
    const QRegion shape = ShapeOnTheServer(W(*Form2));
    EXPECT_FALSE(shape.intersects(W(*Form2)->rect())) << "nothing of the window is left";
    Form2->Label1.SetFontColor(clBlue);
    EXPECT_TRUE(ShapeOnTheServer(W(*Form2)).intersects(W(*Form2)->rect()));
}

TEST_F(QtFloatingWord, FontDialogChoosesFaceSizeAndColourTogether) {
    StartAndWaitForTheWord();
    WithModal([] { QTest::mouseClick(W(Form1->Button5), Qt::LeftButton); },
              [](QWidget* dialog) {
                  auto* fonts = dialog->findChild<QFontDialog*>();
                  auto* colors = dialog->findChild<QComboBox*>("Color");
                  ASSERT_NE(fonts, nullptr);
                  ASSERT_NE(colors, nullptr);
                  EXPECT_EQ(fonts->currentFont().pointSize(), 28);
                  EXPECT_EQ(colors->count(), 16) << "the sixteen basic colours, the layout's red among them";
                  EXPECT_EQ(colors->currentData().toUInt(), clRed);
                  // Twenty points in blue.
                  QFont font = fonts->currentFont();
                  font.setPointSize(20);
                  fonts->setCurrentFont(font);
                  colors->setCurrentIndex(colors->findData(QVariant::fromValue(clBlue)));
                  dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
              });
    EXPECT_EQ(Form1->FontDialog1.Font.Color, clBlue);
    EXPECT_EQ(Form1->FontDialog1.Font.Height, 27); // 20 points at 96 pixels per inch
    EXPECT_EQ(W(Form2->Label1)->palette().color(QPalette::WindowText), QColor(Qt::blue))
        << "the colour at once";
    EXPECT_EQ(Form2->Label1.Font().Height, 37) << "the size waits for the next showing";
}

TEST_F(QtFloatingWord, FontDialogOkWithoutAChangeKeepsTheFontAsItWas) {
    // The layout's face is not installed here; a face that is, and one that never was, likewise.
    for (const char* face : {"Times New Roman", "Liberation Sans", "Нет такого шрифта"}) {
        SCOPED_TRACE(face);
        Form1->FontDialog1.Font.Name = face;
        Form1->FontDialog1.Font.Bold = false;
        const TFont before = Form1->FontDialog1.Font;
        WithModal([] { QTest::mouseClick(W(Form1->Button5), Qt::LeftButton); },
                  [face](QWidget* dialog) {
                      const auto edits = dialog->findChild<QFontDialog*>()->findChildren<QLineEdit*>(
                          Qt::FindDirectChildrenOnly);
                      ASSERT_FALSE(edits.isEmpty());
                      if (!QFontDatabase::hasFamily(QString::fromUtf8(face))) {
                          EXPECT_EQ(edits.front()->text().toStdString(), face)
                              << "the face box names it as chosen";
                      }
                      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
                  });
        EXPECT_EQ(Form1->FontDialog1.Font, before);
    }
}

// A line of capitals wider than the box that its length makes, in the default font and in a wider
// one: the window grows to the text, and the letters' red pixels reach as far as the text measures.
TEST_F(QtFloatingWord, ALineWiderThanItsBoxIsShownWhole) {
    for (const char* face : {"Times New Roman", "DejaVu Sans"}) {
        SCOPED_TRACE(face);
        QTest::mouseClick(W(Form1->Button2), Qt::LeftButton);
        Form1->Learner.Words.WordList.LoadFromBytes("\xC6\xA8\xCB\xD2\xDB\xC9 \xD8\xCC\xC5\xCB\xDC = YELLOW BUMBLEBEE\r\n",
                                      AnsiToUtf8);
        Form1->FontDialog1.Font.Name = face;
        StartAndWaitForTheWord();
        QWidget* word = W(*Form2);
        const QFont font = W(Form2->Label1)->font();
        const int textWidth =
            QFontMetrics(font).horizontalAdvance(QString::fromUtf8("ЖЁЛТЫЙ ШМЕЛЬ = YELLOW BUMBLEBEE"));
        // 31 characters at 28 points make a box of (31 * 28 + 40) / 1.7 = 534.
        EXPECT_GE(word->width(), std::max(534, 4 + textWidth));
        const QImage pixels = word->grab().toImage();
        int right = -1;
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                if (pixels.pixelColor(x, y) == QColor(Qt::red)) right = std::max(right, x);
        EXPECT_GE(right, 4 + textWidth - 4) << "the last letter is there";
        EXPECT_LT(right, word->width());
        QTest::mouseClick(W(Form1->Button2), Qt::LeftButton);
    }
}

// A line far wider than any window: the program keeps the sizes it works out, the real window is
// held to what X11 takes (16 bits a side) and shaped only where it meets the screen, and the ticks
// go on.
TEST_F(QtFloatingWord, AWordWiderThanTheWindowSystemTakesIsClipped) {
    const std::string line = "кот=" + std::string(200000, 'a');
    Form1->Learner.Words.WordList.LoadFromBytes(line + "\r\nдом=house\r\n", AnsiToUtf8);
    int ticks = 0;
    const auto tick = Form1->Timer4.OnTimer;
    Form1->Timer4.OnTimer = [&] {
        ++ticks;
        tick();
    };
    Form1->SpinEdit5.SetValue(300);
    StartAndWaitForTheWord();
    QWidget* word = W(*Form2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Form2->Label1.Caption() == line; }, 3000));

    // 200,004 characters at 28 points: 200004 * 28 + 40 and 64, the window 10/17 and 10/13 of those.
    EXPECT_EQ(Form1->ModeOne.WordBoxWidth, 5600152);
    EXPECT_EQ(Form1->ModeOne.WordBoxHeight, 64);
    EXPECT_EQ(Form2->ClientWidth(), 3294207);
    EXPECT_EQ(Form2->ClientHeight(), 49);
    EXPECT_EQ(word->size(), QSize(32767, 49));
    EXPECT_EQ(Form2->Left(), 0) << "centred, but never left of the desktop";
    EXPECT_TRUE(QTest::qWaitFor([&] { return word->pos().x() == 0; }, 2000)) << word->pos().x();
    const QRegion shape = ShapeOnTheServer(word);
    EXPECT_FALSE(shape.isEmpty()) << "the part of the word on the screen shows";
    EXPECT_LE(shape.boundingRect().right(), 1023) << "nothing is shaped beyond the screen";

    // Both lines go on showing, the long one each second tick.
    const int seen = ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= seen + 4; }, 10000)) << ticks - seen << " more ticks";
}

// The window's place is the program's value, wrap-around and all; the real window stays where X11
// can hold it.
TEST_F(QtFloatingWord, APlaceBeyondWhatTheWindowSystemTakesIsHeldAtItsEdge) {
    StartAndWaitForTheWord();
    QWidget* word = W(*Form2);
    const struct {
        int left, top;
        QPoint real;
    } cases[] = {
        {INT_MIN, INT_MAX, {-32768, 32767}},
        {100000, -100000, {32767, -32768}},
        {200, 100, {200, 100}},
    };
    for (const auto& c : cases) {
        Form2->SetLeft(c.left);
        Form2->SetTop(c.top);
        EXPECT_EQ(Form2->Left(), c.left);
        EXPECT_EQ(Form2->Top(), c.top);
        EXPECT_EQ(word->pos(), c.real) << c.left << "," << c.top;
    }
}

} // namespace
