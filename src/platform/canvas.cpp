/*
 * Forwards drawing requests to the front end while an opened canvas handle is non-null, and ties
 * that handle and any selected font to object lifetimes; a selected font keeps the raw handle, so
 * it must be destroyed before its canvas.
 */
#include "platform/canvas.h"

#include "platform/native.h"

namespace platform {

TCanvas::TCanvas(TForm& form) : handle_(native::OpenCanvas(form)) {}

TCanvas::~TCanvas() {
    if (handle_) native::CloseCanvas(handle_);
}

TCanvas::SelectedFont::~SelectedFont() {
    if (font_) native::ReleaseCanvasFont(canvas_, font_);
}

TCanvas::SelectedFont TCanvas::SelectFont(const TTextStyle& style) {
    // The result cannot be copied or moved, so it is built directly in the caller and releases its
    // font once.
    return SelectedFont(handle_, handle_ ? native::SelectCanvasFont(handle_, style) : nullptr);
}

void TCanvas::SetBkMode(TBkMode mode) {
    if (handle_) native::SetCanvasBkMode(handle_, mode);
}

void TCanvas::SetTextColor(TColor color) {
    if (handle_) native::SetCanvasTextColor(handle_, color);
}

void TCanvas::FillWhite() {
    if (handle_) native::FillCanvasWhite(handle_);
}

void TCanvas::FillRect(int x, int y, int width, int height, TColor color) {
    if (handle_) native::FillCanvasRect(handle_, x, y, width, height, color);
}

void TCanvas::TextAt(int x, int y, std::string_view text) {
    if (handle_) native::CanvasTextOut(handle_, x, y, text);
}

TSize OuterSize(const TForm& form) { return native::FormOuterSize(form); }

} // namespace platform
