#pragma once
#include <cstdint>
#include <string>

namespace platform {

// Colours as 0x00BBGGRR; values with the top bit set name a colour of the system's scheme.
using TColor = std::uint32_t;
constexpr TColor clBlack = 0x000000;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clWindowText = 0x80000008;
constexpr TColor clBtnFace = 0x8000000F;

constexpr int DEFAULT_CHARSET = 1;
constexpr int RUSSIAN_CHARSET = 204;

struct TFont {
    std::string Name = "Tahoma";
    int Height = 11; // character height in pixels (the em size, without internal leading)
    TColor Color = clWindowText;
    int Charset = DEFAULT_CHARSET;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;

    bool operator==(const TFont&) const = default;
};

// A font's size in points on a screen of the given pixels per inch, rounded as MulDiv rounds.
int FontPointSize(const TFont& font, int pixelsPerInch);

struct TSize {
    int cx = 0, cy = 0;
    bool operator==(const TSize&) const = default;
};

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TBorderStyle { bsSizeable, bsNone };
enum class TPosition { poDefault, poScreenCenter };
enum class TBoxIcon { None, Stop };

} // namespace platform
