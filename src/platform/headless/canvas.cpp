// The headless canvas: every draw is recorded with the window it went to.
#include "platform/headless/canvas.h"

#include "platform/native.h"

#include <map>

namespace headless {
namespace {

// Sizes are keyed by the form's address and stay until ResetCanvas; draws hold the form's name
// instead, so they can be read after the form is gone.
struct CanvasState {
    std::vector<Draw> draws;
    std::map<const TForm*, TSize> outerSizes;
};

// Made on first use and never destroyed, so it can still be used while other statics are torn
// down.
CanvasState& C() {
    static CanvasState* const state = new CanvasState;
    return *state;
}

constexpr TSize kFrame{16, 38}; // the borders and the title bar of a sizeable window

} // namespace

const std::vector<Draw>& Draws() { return C().draws; }
void ClearDraws() { C().draws.clear(); }
void SetOuterSize(const TForm& form, TSize size) { C().outerSizes[&form] = size; }
void ResetCanvas() { C() = CanvasState(); }

} // namespace headless

namespace platform::native {

using headless::C;
using headless::Draw;

namespace {
TForm& FormOf(void* canvas) { return *static_cast<TForm*>(canvas); }
// The reference points into the vector, so the caller must fill it in before the next Record,
// which may move the elements.
Draw& Record(void* canvas, Draw::Op op) {
    Draw& draw = C().draws.emplace_back();
    draw.What = op;
    draw.Form = FormOf(canvas).Name;
    return draw;
}
} // namespace

// The form itself serves as the canvas, and FormOf casts it back. A form without a native object
// gives null, which must not reach the drawing calls.
void* OpenCanvas(TForm& form) { return form.Handle ? &form : nullptr; }
void CloseCanvas(void*) {}

void* SelectCanvasFont(void* canvas, const TTextStyle& style) {
    Record(canvas, Draw::SelectFont).Style = style;
    return canvas;
}

void ReleaseCanvasFont(void* canvas, void*) { Record(canvas, Draw::ReleaseFont); }
void SetCanvasBkMode(void* canvas, TBkMode mode) { Record(canvas, Draw::BkMode).Mode = mode; }
void SetCanvasTextColor(void* canvas, TColor color) { Record(canvas, Draw::TextColor).Color = color; }
void FillCanvasWhite(void* canvas) { Record(canvas, Draw::FillWhite); }
void FillCanvasRect(void* canvas, int x, int y, int width, int height, TColor color) {
    Draw& draw = Record(canvas, Draw::FillRect);
    draw.X = x, draw.Y = y, draw.Width = width, draw.Height = height, draw.Color = color;
}

void CanvasTextOut(void* canvas, int x, int y, std::string_view text) {
    Draw& draw = Record(canvas, Draw::TextOut);
    draw.X = x;
    draw.Y = y;
    draw.Text = text;
}

// A size set by the test wins, then the maximised case, then the frame sum: a client area of 300
// by 200 gives 316 by 238.
TSize FormOuterSize(const TForm& form) {
    if (const auto it = C().outerSizes.find(&form); it != C().outerSizes.end()) return it->second;
    if (form.WindowState() == TWindowState::wsMaximized) return ScreenSize();
    return {form.ClientWidth() + headless::kFrame.cx, form.ClientHeight() + headless::kFrame.cy};
}

} // namespace platform::native
