#pragma once
// Layout numbers are pixels of a 96-DPI screen. A front end shows a window at another scale with each
// of them times DPI/96, rounded once, so that at 96 every size and place stays as written and at any
// other scale the window is the same picture, sharp.
#include <cstdint>
#include <limits>

namespace platform {

inline constexpr int kLayoutDpi = 96;

// number * numerator / denominator to the nearest whole number, halves away from zero (as Win32's
// MulDiv), held within int.
constexpr int MulDivRounded(std::int64_t number, std::int64_t numerator, std::int64_t denominator) {
    const std::int64_t product = number * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t quotient = (product >= 0 ? product + half : product - half) / denominator;
    if (quotient > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (quotient < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(quotient);
}

// A layout number on a screen of `dpi`.
constexpr int ToDpi(int layout, int dpi) { return MulDivRounded(layout, dpi, kLayoutDpi); }

// A number of a screen of `dpi` in layout pixels, to the nearest.
constexpr int FromDpi(int pixels, int dpi) { return MulDivRounded(pixels, kLayoutDpi, dpi); }

// The same, never less than the pixels need: a text measured there fits the layout size again.
constexpr int FromDpiAtLeast(int pixels, int dpi) {
    const int layout = FromDpi(pixels, dpi);
    return ToDpi(layout, dpi) < pixels ? layout + 1 : layout;
}

} // namespace platform
