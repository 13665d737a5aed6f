// The canvas on Win32: GDI on the window's own device context, outside WM_PAINT, so the next
// repaint shows the window's background again; while a form paints its own picture (TForm::OnPaint),
// on the paint's device context, its state kept for the rest of the paint.
#include "platform/win32/canvas.h"
#include "platform/win32/dpi.h"
#include "platform/win32/form.h"
#include "platform/win32/gdi_cache.h"
#include "platform/win32/handles.h"
#include "platform/win32/win32.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>

namespace platform::win32 {
namespace {

// A device context of the canvas's own, or the paint's, with its state to come back to. The program
// draws in layout pixels; the DC takes them at the window's DPI.
struct Canvas {
    HWND window;
    HDC dc;
    bool paint;
    int saved;
    int dpi;
};

// A font made for the canvas and the font it displaced, which comes back before it is deleted.
struct CanvasFont {
    GdiObject<HFONT> font;
    HGDIOBJ previous;
};

// -2147483648 has no magnitude of its own in an int: the font engine under Wine took it for a size
// that cost a gigabyte to draw. It is the largest size of its sign, as 2147483647 is of the other.
LONG Representable(std::int32_t size) { return size == INT32_MIN ? -INT32_MAX : size; }

Canvas& CanvasOf(void* canvas) { return *static_cast<Canvas*>(canvas); }

} // namespace

LOGFONTW LogFontOf(const TTextStyle& style) {
    LOGFONTW font{};
    font.lfHeight = Representable(style.Height);
    font.lfWidth = Representable(style.Width);
    font.lfEscapement = style.Slant;
    font.lfOrientation = 0;
    font.lfWeight = style.Weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfOutPrecision = OUT_TT_PRECIS;
    font.lfClipPrecision = 0;
    font.lfQuality = DRAFT_QUALITY;
    font.lfPitchAndFamily = style.FixedPitch ? FF_MODERN : FF_DONTCARE;
    return font;
}

} // namespace platform::win32

namespace platform::native {

using namespace win32;

void* OpenCanvas(TForm& form) {
    const HWND window = WindowHandle(form);
    if (!window) return nullptr;
    if (const FormPeer* painting = FormPeer::Of(window); painting && painting->PaintDC())
        return new Canvas{window, painting->PaintDC(), true, SaveDC(painting->PaintDC()), WindowDpi(window)};
    const HDC dc = GetDC(window);
    if (!dc) throw rtl::EOutOfResources("Canvas does not allow drawing");
    return new Canvas{window, dc, false, 0, WindowDpi(window)};
}

void CloseCanvas(void* canvas) {
    const std::unique_ptr<Canvas> owned(&CanvasOf(canvas));
    if (!owned->paint)
        ReleaseDC(owned->window, owned->dc);
    else if (owned->saved)
        RestoreDC(owned->dc, owned->saved);
}

void* SelectCanvasFont(void* canvas, const TTextStyle& style) {
    const int dpi = CanvasOf(canvas).dpi;
    LOGFONTW logFont = LogFontOf(style);
    logFont.lfHeight = Representable(ToDpi(logFont.lfHeight, dpi));
    logFont.lfWidth = Representable(ToDpi(logFont.lfWidth, dpi));
    GdiObject<HFONT> font(CreateFontIndirectW(&logFont));
    // A font the system cannot make leaves the one selected before in place.
    const HGDIOBJ previous = font.get() ? SelectObject(CanvasOf(canvas).dc, font.get()) : nullptr;
    return new CanvasFont{std::move(font), previous};
}

void ReleaseCanvasFont(void* canvas, void* font) {
    const std::unique_ptr<CanvasFont> owned(static_cast<CanvasFont*>(font));
    if (owned->previous) SelectObject(CanvasOf(canvas).dc, owned->previous);
}

void SetCanvasBkMode(void* canvas, TBkMode mode) {
    ::SetBkMode(CanvasOf(canvas).dc, mode == TBkMode::Transparent ? TRANSPARENT : OPAQUE);
}

void SetCanvasTextColor(void* canvas, TColor color) {
    ::SetTextColor(CanvasOf(canvas).dc, static_cast<COLORREF>(color));
}

void FillCanvasWhite(void* canvas) {
    const Canvas& c = CanvasOf(canvas);
    RECT client{};
    GetClientRect(c.window, &client);
    PatBlt(c.dc, 0, 0, client.right, client.bottom, WHITENESS);
}

void FillCanvasRect(void* canvas, int x, int y, int width, int height, TColor color) {
    if (width <= 0 || height <= 0) return;
    const auto end = [](int from, int length) {
        return static_cast<LONG>(std::min<std::int64_t>(std::int64_t{from} + length, INT_MAX));
    };
    const Canvas& c = CanvasOf(canvas);
    // Both edges scaled, so that rectangles side by side stay side by side at any DPI.
    const RECT rect{ToDpi(x, c.dpi), ToDpi(y, c.dpi), ToDpi(end(x, width), c.dpi),
                    ToDpi(end(y, height), c.dpi)};
    FillRect(c.dc, &rect, BrushFor(color));
}

void CanvasTextOut(void* canvas, int x, int y, std::string_view text) {
    const Canvas& c = CanvasOf(canvas);
    const std::wstring wide = Widen(text);
    ExtTextOutW(c.dc, ToDpi(x, c.dpi), ToDpi(y, c.dpi), 0, nullptr, wide.c_str(),
                static_cast<UINT>(wide.size()), nullptr);
}

TSize FormOuterSize(const TForm& form) {
    RECT rect{};
    const HWND window = WindowHandle(form);
    if (!window) return {};
    GetWindowRect(window, &rect);
    const int dpi = WindowDpi(window);
    return {FromDpi(rect.right - rect.left, dpi), FromDpi(rect.bottom - rect.top, dpi)};
}

} // namespace platform::native
