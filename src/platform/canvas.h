#pragma once
// Drawing straight onto a window's client area, outside its own repainting: nothing drawn here is
// kept by the window, so its next repaint shows its plain background again.
#include "platform/controls.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// How text is drawn on a canvas: its size, slant, weight and pitch. The front end finds a face that
// fits and draws it quickly, without smoothing.
struct TTextStyle {
    std::int32_t Height = 0;   // cell height in pixels; 0 and below are left to the font system
    std::int32_t Width = 0;    // average character width in pixels
    std::int32_t Slant = 0;    // tenths of a degree, counter-clockwise, about the text's top left
    std::int32_t Weight = 400; // 400 normal, 700 bold
    bool FixedPitch = false;   // every character as wide as the others

    bool operator==(const TTextStyle&) const = default;
};

enum class TBkMode { Transparent = 1, Opaque = 2 };

// The window's drawing context for one handler. A window that has no native window yet draws
// nothing.
class TCanvas {
  public:
    explicit TCanvas(TForm& form);
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    ~TCanvas();

    // A font of that style, selected for as long as this object lives; then the font that was
    // selected before comes back and this one is deleted.
    class SelectedFont {
      public:
        SelectedFont(const SelectedFont&) = delete;
        SelectedFont& operator=(const SelectedFont&) = delete;
        ~SelectedFont();

      private:
        friend class TCanvas;
        SelectedFont(void* canvas, void* font) : canvas_(canvas), font_(font) {}
        void* canvas_;
        void* font_;
    };
    [[nodiscard]] SelectedFont SelectFont(const TTextStyle& style);

    void SetBkMode(TBkMode mode);
    void SetTextColor(TColor color);
    // The whole client area white.
    void FillWhite();
    // A rectangle of the client area in one colour.
    void FillRect(int x, int y, int width, int height, TColor color);
    // The point is the top left of the text, about which an escapement turns it.
    void TextAt(int x, int y, std::string_view text);

  private:
    void* handle_;
};

// The window's whole size, frame included.
TSize OuterSize(const TForm& form);

} // namespace platform

// What a front end provides for the canvas.
namespace platform::native {
void* OpenCanvas(TForm& form); // null when the form has no native window
void CloseCanvas(void* canvas);
void* SelectCanvasFont(void* canvas, const TTextStyle& style);
void ReleaseCanvasFont(void* canvas, void* font);
void SetCanvasBkMode(void* canvas, TBkMode mode);
void SetCanvasTextColor(void* canvas, TColor color);
void FillCanvasWhite(void* canvas);
void FillCanvasRect(void* canvas, int x, int y, int width, int height, TColor color);
void CanvasTextOut(void* canvas, int x, int y, std::string_view text);
TSize FormOuterSize(const TForm& form);
} // namespace platform::native
