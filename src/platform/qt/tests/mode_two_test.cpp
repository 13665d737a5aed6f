// Mode two on the real Qt widgets, in-process: the board as a window of its own, what the canvas
// paints on it (colour, slant, width, no antialiasing, the wipe) and when a repaint forgets it.
// Runs on a virtual display (scripts/xsession.sh).
#include "modes/scatter_board.h"
#include "platform/canvas.h"
#include "platform/qt/convert.h"
#include "platform/qt/peer.h"
#include "platform/system.h"
#include "shell/main_window.h"
#include "shell/program.h"

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

namespace {

QWidget* W(const TControl& control) { return qt::WidgetOf(control); }

// How long the window manager may take to act on a window on a busy machine.
constexpr int kWindowSystemWait = 15000;

std::string ActiveWindowName() {
    QWidget* active = QApplication::activeWindow();
    if (!active) return "(none)";
    return active->metaObject()->className() + std::string(" \"") + active->windowTitle().toStdString() +
           "\"";
}

// The pixels of one colour in a picture of the window, and the box they lie in.
struct Ink {
    int count = 0;
    QRect box;
};

Ink InkOf(const QImage& image, QRgb colour) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                ++ink.count;
                ink.box = ink.box.united(QRect(x, y, 1, 1));
            }
    return ink;
}

QImage Picture(const TForm& form) {
    QApplication::processEvents();
    return W(form)->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

class QtModeTwo : public ::testing::Test {
  protected:
    void SetUp() override {
        StartUp();
        Form1->Show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(W(*Form1), kWindowSystemWait))
            << "active window: " << ActiveWindowName();
        Form1->Learner.Words.WordList.LoadFromBytes("кошка = cat\nсобака = dog\nрыба = fish\n", AnsiToUtf8);
    }
    void TearDown() override { ShutDown(); }

    void StartBoard() {
        QTest::mouseClick(W(Form1->Button3), Qt::LeftButton);
        Form3->Timer1.SetEnabled(false); // the tests below draw for themselves
        ASSERT_TRUE(QTest::qWaitForWindowActive(W(*Form3), kWindowSystemWait))
            << "active window: " << ActiveWindowName();
        QTest::qWait(200);
    }

    // Draws a line in a known colour and returns the pixels of that colour.
    Ink Paint(const TTextStyle& style, const char* text, int x, int y, QRgb colour = qRgb(8, 219, 51)) {
        {
            TCanvas canvas(*Form3);
            const auto selected = canvas.SelectFont(style);
            canvas.SetBkMode(TBkMode::Transparent);
            canvas.SetTextColor(qRed(colour) | qGreen(colour) << 8 | qBlue(colour) << 16);
            canvas.TextAt(x, y, text);
        }
        return InkOf(Picture(*Form3), colour);
    }

    static TTextStyle Scatter(int size, int slant) {
        return TTextStyle{.Height = size, .Width = size, .Slant = slant, .Weight = 750, .FixedPitch = true};
    }
};

TEST_F(QtModeTwo, StartMinimisesTheMainWindowAndShowsTheBoardMaximised) {
    QTest::mouseClick(W(Form1->Button3), Qt::LeftButton);
    QWidget* board = W(*Form3);
    ASSERT_TRUE(QTest::qWaitForWindowActive(board, kWindowSystemWait))
        << "active window: " << ActiveWindowName();
    EXPECT_TRUE(QTest::qWaitFor([board] { return board->isMaximized(); }, kWindowSystemWait))
        << "board state " << board->windowState().toInt();
    EXPECT_TRUE(board->isWindow());
    EXPECT_EQ(board->parentWidget(), nullptr) << "a window of its own, not one the main window owns";
    EXPECT_TRUE(QTest::qWaitFor([] { return W(*Form1)->isMinimized(); }, kWindowSystemWait))
        << "main window state " << W(*Form1)->windowState().toInt();
    EXPECT_EQ(board->windowTitle(), "");

    // Ticks come and number the lines; the board is bigger than the reserve, so lines land on it.
    EXPECT_TRUE(QTest::qWaitFor([] { return Form1->ModeTwo.ScatterIndex >= 2; }, kWindowSystemWait))
        << "line " << Form1->ModeTwo.ScatterIndex;
    EXPECT_EQ(Form1->Label18.Caption(), std::to_string(Form1->ModeTwo.ScatterIndex));

    // The user restores the board; a start maximises it again.
    board->showNormal();
    EXPECT_TRUE(
        QTest::qWaitFor([] { return Form3->WindowState() == TWindowState::wsNormal; }, kWindowSystemWait))
        << "board state " << static_cast<int>(Form3->WindowState());
    QTest::mouseClick(W(Form1->Button3), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([board] { return board->isMaximized(); }, kWindowSystemWait))
        << "board state " << board->windowState().toInt();

    board->close();
    EXPECT_FALSE(board->isVisible());
    EXPECT_FALSE(Form3->Timer1.Enabled());
    EXPECT_TRUE(QTest::qWaitFor([] { return !W(*Form1)->isMinimized(); }, kWindowSystemWait))
        << "main window state " << W(*Form1)->windowState().toInt();
    const int last = Form1->ModeTwo.ScatterIndex;
    QTest::qWait(400);
    EXPECT_EQ(Form1->ModeTwo.ScatterIndex, last) << "no tick after closing";
}

TEST_F(QtModeTwo, TextIsOneFlatColourTurnedAboutItsTopLeft) {
    StartBoard();
    const QImage before = Picture(*Form3);
    const QRgb face = before.pixel(before.width() / 2, before.height() / 2);

    const Ink level = Paint(Scatter(25, 0), "WWWWWWWW", 100, 300);
    ASSERT_GT(level.count, 100);
    // No antialiasing: the picture holds the background and the text colour only.
    std::set<QRgb> colours;
    const QImage painted = Picture(*Form3);
    for (int y = level.box.top(); y <= level.box.bottom(); ++y)
        for (int x = level.box.left(); x <= level.box.right(); ++x)
            colours.insert(painted.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(colours, (std::set<QRgb>{face & 0xFFFFFF, qRgb(8, 219, 51) & 0xFFFFFF}));
    // Below the point and to its right, as wide as eight characters of average width 25.
    EXPECT_GE(level.box.top(), 300);
    EXPECT_LT(level.box.bottom(), 300 + 25 + 2);
    EXPECT_NEAR(level.box.width(), 8 * 25, 40);

    // +40 degrees climbs to the right of the point, -40 degrees falls.
    const Ink up = Paint(Scatter(25, 400), "WWWWWWWW", 400, 300, qRgb(200, 0, 0));
    EXPECT_LT(up.box.top(), 300 - 100);
    EXPECT_GE(up.box.left(), 400 - 25);
    const Ink down = Paint(Scatter(25, -400), "WWWWWWWW", 700, 300, qRgb(0, 0, 200));
    EXPECT_GT(down.box.bottom(), 300 + 100);
    EXPECT_GE(down.box.top(), 300 - 5);
}

TEST_F(QtModeTwo, WipeTurnsTheBoardWhiteAndARepaintForgetsTheLines) {
    StartBoard();
    {
        TCanvas canvas(*Form3);
        canvas.FillWhite();
    }
    const QImage white = Picture(*Form3);
    EXPECT_EQ(InkOf(white, qRgb(255, 255, 255)).count, white.width() * white.height());

    ASSERT_GT(Paint(Scatter(30, 0), "кошка = cat", 50, 50).count, 0);
    W(*Form3)->showNormal();
    W(*Form3)->resize(500, 400);
    QTest::qWait(200);
    const QImage after = Picture(*Form3);
    EXPECT_EQ(InkOf(after, qRgb(8, 219, 51)).count, 0);
    EXPECT_EQ(InkOf(after, qRgb(255, 255, 255)).count, 0) << "the plain background again";
}

TEST_F(QtModeTwo, HiddenBoardTakesNoPaint) {
    // Never shown: the wipe of a tick with the box ticked finds nothing to paint on.
    Form1->CheckBox2.SetChecked(true);
    Form3->Timer1Timer();
    EXPECT_FALSE(W(*Form3)->isVisible());
    EXPECT_EQ(Form1->ModeTwo.ScatterIndex, 0);
    StartBoard();
    const QImage shown = Picture(*Form3);
    EXPECT_EQ(InkOf(shown, qRgb(255, 255, 255)).count, 0);
}

TEST_F(QtModeTwo, AHeightOfEitherSignGivesTheSameSizeUpToTheLargest) {
    // The size field's lowest value, whose size no positive int holds, is as large as its highest.
    const std::pair<std::int32_t, std::int32_t> pairs[] = {{25, -25}, {1, -1}, {INT32_MAX, INT32_MIN}};
    for (const auto& [positive, negative] : pairs) {
        const int size = qt::FontFrom(TTextStyle{.Height = positive}).pixelSize();
        EXPECT_EQ(qt::FontFrom(TTextStyle{.Height = negative}).pixelSize(), size) << negative;
        EXPECT_GT(size, 0);
    }
}

TEST_F(QtModeTwo, OuterSizeIsTheWholeWindowWithItsFrame) {
    StartBoard();
    const TSize outer = OuterSize(*Form3);
    EXPECT_GE(outer.cx, W(*Form3)->width());
    EXPECT_GT(outer.cy, W(*Form3)->height()) << "the title bar counts";
}

} // namespace
