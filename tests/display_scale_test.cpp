// The layout at the scales of common screens: each 96-DPI number times DPI/96, rounded once, and at
// 96 every number as written.
#include "platform/display_scale.h"

#include "layout_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using platform::FromDpiAtLeast;
using platform::ToDpi;

struct Bounds {
    int left, top, width, height;
    bool operator==(const Bounds&) const = default;
};

Bounds Scaled(const Bounds& b, int dpi) {
    return {ToDpi(b.left, dpi), ToDpi(b.top, dpi), ToDpi(b.width, dpi), ToDpi(b.height, dpi)};
}

Bounds RowBounds(const char* name) {
    for (const layout::Row& row : layout::kMainWindow)
        if (std::string(row.name) == name) return {row.left, row.top, row.width, row.height};
    ADD_FAILURE() << name << " is not in the layout";
    return {};
}

TEST(DisplayScale, TheLayoutAtEachScale) {
    // The main window's client area, controls of the window and of a page, the floating word's box
    // for "кот = cat" at 28 points (172 x 49), its font (37 pixels) and a move of the word (50).
    const struct {
        int dpi;
        Bounds client, pageControl, button, spin;
        int wordWidth, wordHeight, wordFont, move;
    } cases[] = {
        {96, {0, 0, 577, 209}, {0, 46, 577, 163}, {0, 0, 113, 25}, {452, 100, 57, 22}, 172, 49, 37, 50},
        {120, {0, 0, 721, 261}, {0, 58, 721, 204}, {0, 0, 141, 31}, {565, 125, 71, 28}, 215, 61, 46, 63},
        {144, {0, 0, 866, 314}, {0, 69, 866, 245}, {0, 0, 170, 38}, {678, 150, 86, 33}, 258, 74, 56, 75},
        {192, {0, 0, 1154, 418}, {0, 92, 1154, 326}, {0, 0, 226, 50}, {904, 200, 114, 44}, 344, 98, 74, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("DPI " + std::to_string(c.dpi));
        EXPECT_EQ(Scaled({0, 0, 577, 209}, c.dpi), c.client);
        EXPECT_EQ(Scaled(RowBounds("PageControl1"), c.dpi), c.pageControl);
        EXPECT_EQ(Scaled(RowBounds("Button7"), c.dpi), c.button);
        EXPECT_EQ(Scaled(RowBounds("SpinEdit1"), c.dpi), c.spin);
        EXPECT_EQ(ToDpi(172, c.dpi), c.wordWidth);
        EXPECT_EQ(ToDpi(49, c.dpi), c.wordHeight);
        EXPECT_EQ(ToDpi(37, c.dpi), c.wordFont);
        EXPECT_EQ(ToDpi(50, c.dpi), c.move);
    }
}

TEST(DisplayScale, AtNinetySixEveryNumberIsAsWritten) {
    for (const layout::Row& row : layout::kMainWindow) {
        const Bounds written{row.left, row.top, row.width, row.height};
        EXPECT_EQ(Scaled(written, 96), written) << row.name;
    }
    for (int value : {INT_MIN, -100000, -1, 0, 1, 32767, INT_MAX})
        EXPECT_EQ(ToDpi(value, 96), value);
}

// Halves away from zero, as MulDiv; values past int are held at its ends rather than wrapped.
TEST(DisplayScale, RoundingAndTheEndsOfInt) {
    const struct {
        int value, dpi, scaled;
    } cases[] = {
        {-1, 144, -2},
        {-3, 120, -4},
        {1, 144, 2},
        {3, 120, 4},
        {1, 120, 1},
        {INT_MAX, 192, INT_MAX},
        {INT_MIN, 192, INT_MIN},
        {INT_MAX, 48, 1073741824},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToDpi(c.value, c.dpi), c.scaled) << c.value << " at " << c.dpi;
}

// A text measured at a screen's DPI comes back as the fewest layout pixels that hold it there, so
// that a label sized to it cuts no letter.
TEST(DisplayScale, AMeasureInLayoutPixelsHoldsTheText) {
    for (int dpi : {96, 120, 144, 168, 192, 240})
        for (int pixels = 0; pixels <= 2000; ++pixels) {
            const int layout = FromDpiAtLeast(pixels, dpi);
            ASSERT_GE(ToDpi(layout, dpi), pixels) << pixels << " at " << dpi;
            ASSERT_LT(ToDpi(layout - 1, dpi), pixels) << pixels << " at " << dpi;
        }
}

} // namespace
