// The site link and the update notice on the real Qt widgets, with the pointer moved over them on a
// virtual display (scripts/xsession.sh): hovering colours the link, leaving turns it black.
#include "platform/qt/peer.h"
#include "shell/main_window.h"
#include "shell/program.h"

#include <QApplication>
#include <QCursor>
#include <QPalette>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

namespace {

QWidget* W(const TControl& control) { return platform::qt::WidgetOf(control); }

QColor LinkColour() { return W(Form1->Label5)->palette().color(QPalette::WindowText); }

// The link's colour once the pointer's events have arrived, which a loaded display may delay.
QColor LinkColourBecoming(const QColor& expected) {
    (void)QTest::qWaitFor([&] { return LinkColour() == expected; }, 5000);
    return LinkColour();
}

class SiteLink : public ::testing::Test {
  protected:
    void SetUp() override {
        StartUp();
        Form1->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(W(*Form1)));
    }
    void TearDown() override { ShutDown(); }

    // Moves the display's pointer onto a point of the main window, as the user's mouse does, and
    // lets the window system's events arrive.
    static void PointAt(QPoint inWindow) {
        QCursor::setPos(W(*Form1)->mapToGlobal(inWindow));
        QTest::qWait(150);
    }
    static QPoint Middle(const TControl& control) {
        return {control.Left() + control.Width() / 2, control.Top() + control.Height() / 2};
    }
};

TEST_F(SiteLink, HoverOverEitherLabelColoursTheLink) {
    auto& f = *Form1;
    f.Label2.SetVisible(true);
    const QPoint away{300, 5}; // the empty strip of the top row
    PointAt(away);
    const QColor before = LinkColour();
    EXPECT_NE(before, QColor(0, 0, 255));

    const struct {
        TLabel* label;
        const char* name;
    } labels[] = {{&f.Label2, "Label2"}, {&f.Label5, "Label5"}};
    for (const auto& l : labels) {
        PointAt(Middle(*l.label));
        EXPECT_EQ(LinkColourBecoming(QColor(0, 0, 255)), QColor(0, 0, 255)) << "over " << l.name;
        PointAt(away);
        EXPECT_EQ(LinkColourBecoming(QColor(0, 0, 0)), QColor(0, 0, 0)) << "after leaving " << l.name;
        EXPECT_EQ(W(f.Label2)->palette().color(QPalette::WindowText), QColor(255, 0, 0))
            << "the notice stays red";
    }
}

TEST_F(SiteLink, HiddenNoticeTakesNoHover) {
    PointAt({300, 5});
    const QColor before = LinkColour();
    PointAt(Middle(Form1->Label2));
    EXPECT_EQ(LinkColour(), before);
}

// The stand-in browser that tests/http/site_server.py puts first in PATH records what it is given.
TEST_F(SiteLink, ClickOnTheLinkOpensTheSiteInTheBrowser) {
    const char* opened = std::getenv("TOLVIK_TEST_OPENED");
    ASSERT_TRUE(opened) << "run under tests/http/site_server.py";
    QTest::mouseClick(W(Form1->Label5), Qt::LeftButton);
    std::string line;
    (void)QTest::qWaitFor(
        [&] { return static_cast<bool>(std::getline(std::ifstream(opened) >> std::ws, line)); }, 10000);
    EXPECT_TRUE(line == Form1->Update.SiteUrl || line == Form1->Update.SiteUrl + "/") << "opened: " << line;
}

} // namespace
