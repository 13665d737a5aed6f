// The GDI objects shared by the windows, and the measuring of a label's text with them.
#include "platform/win32/gdi_cache.h"
#include "platform/native.h"
#include "platform/win32/dpi.h"
#include "platform/win32/handles.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::win32 {

COLORREF ColorRef(TColor color) {
    return (color & 0x80000000u) ? GetSysColor(static_cast<int>(color & 0xFF)) : static_cast<COLORREF>(color);
}

LOGFONTW LogFontOf(const TFont& font, int dpi) {
    LOGFONTW logFont{};
    // The character height, as the font dialog shows it in points.
    logFont.lfHeight = -std::abs(ToDpi(font.Height, dpi));
    logFont.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
    logFont.lfItalic = font.Italic;
    logFont.lfUnderline = font.Underline;
    logFont.lfStrikeOut = font.StrikeOut;
    logFont.lfCharSet = static_cast<BYTE>(font.Charset);
    Widen(font.Name).copy(logFont.lfFaceName, LF_FACESIZE - 1);
    return logFont;
}

HFONT FontFor(const TFont& font, int dpi, bool crisp) {
    // The key's height is the one the font is made at.
    static std::vector<std::pair<std::pair<TFont, bool>, GdiObject<HFONT>>> cache;
    TFont plain = font;
    plain.Color = 0;
    plain.Height = ToDpi(font.Height, dpi);
    const std::pair key{plain, crisp};
    for (const auto& [known, handle] : cache)
        if (known == key) return handle.get();

    LOGFONTW logFont = LogFontOf(font, dpi);
    if (crisp) logFont.lfQuality = NONANTIALIASED_QUALITY;
    cache.emplace_back(key, GdiObject<HFONT>(CreateFontIndirectW(&logFont)));
    return cache.back().second.get();
}

HBRUSH BrushFor(TColor color) {
    if (color & 0x80000000u) return GetSysColorBrush(static_cast<int>(color & 0xFF));
    static std::map<TColor, GdiObject<HBRUSH>> cache;
    auto& brush = cache[color];
    if (!brush.get()) brush = GdiObject<HBRUSH>(CreateSolidBrush(ColorRef(color)));
    return brush.get();
}

namespace {

// A memory DC with a picture of the screen's colour depth: one left with its first, one-bit picture
// lays text out as unsmoothed glyphs, whose widths can differ from those the labels on the screen
// are drawn with, so that a label measured there may be too narrow for its text.
HDC MeasuringDC() {
    const HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return nullptr;
    const ScreenDC screen;
    if (const HBITMAP picture = CreateCompatibleBitmap(screen.get(), 1, 1)) SelectObject(dc, picture);
    return dc;
}

} // namespace
} // namespace platform::win32

namespace platform::native {

TSize MeasureText(const TFont& font, std::string_view text) {
    using namespace win32;
    // Every label's caption is measured as the windows are built; one memory DC of the screen's kind,
    // kept for the program's life, spares a screen DC taken and released for each, which under Wine
    // is a round trip to its server.
    static const HDC measuring = MeasuringDC();
    std::optional<ScreenDC> screen;
    const HDC dc = measuring ? measuring : screen.emplace().get();
    // Measured in the font the windows show at the system's DPI, and given back in layout pixels
    // that hold it there.
    const int dpi = SystemDpi();
    const Selection selected(dc, FontFor(font, dpi));
    const std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    return {FromDpiAtLeast(size.cx, dpi), FromDpiAtLeast(metrics.tmHeight, dpi)};
}

} // namespace platform::native
