// The canvas on Win32: GDI on the window's own device context, outside WM_PAINT, so the next
// repaint shows the window's background again; while a form paints its own picture (TForm::OnPaint),
// on the paint's device context, its state kept for the rest of the paint.
#include "platform/win32/canvas.h"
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

// A device context of the canvas's own, or the paint's, with its state to come back to.
struct Canvas {
    HWND window;
    HDC dc;
    bool paint;
    int saved;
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
        return new Canvas{window, painting->PaintDC(), true, SaveDC(painting->PaintDC())};
    const HDC dc = GetDC(window);
    if (!dc) throw rtl::EOutOfResources("Canvas does not allow drawing");
    return new Canvas{window, dc, false, 0};
}

void CloseCanvas(void* canvas) {
    const std::unique_ptr<Canvas> owned(&CanvasOf(canvas));
    if (!owned->paint)
        ReleaseDC(owned->window, owned->dc);
    else if (owned->saved)
        RestoreDC(owned->dc, owned->saved);
}

void* SelectCanvasFont(void* canvas, const TTextStyle& style) {
    const LOGFONTW logFont = LogFontOf(style);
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
    const RECT rect{x, y, end(x, width), end(y, height)};
    FillRect(CanvasOf(canvas).dc, &rect, BrushFor(color));
}

void CanvasTextOut(void* canvas, int x, int y, std::string_view text) {
    const std::wstring wide = Widen(text);
    ExtTextOutW(CanvasOf(canvas).dc, x, y, 0, nullptr, wide.c_str(), static_cast<UINT>(wide.size()), nullptr);
}

TSize FormOuterSize(const TForm& form) {
    RECT rect{};
    if (const HWND window = WindowHandle(form)) GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace platform::native
