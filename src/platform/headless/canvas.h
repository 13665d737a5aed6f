#pragma once
// What the program drew on the headless front end's windows, in order.
#include "platform/canvas.h"

#include <string>
#include <vector>

namespace headless {

using namespace platform;

struct Draw {
    enum Op { SelectFont, ReleaseFont, BkMode, TextColor, FillWhite, TextOut, FillRect };
    Op What = SelectFont;
    std::string Form; // the window's name
    TTextStyle Style; // SelectFont
    TBkMode Mode = TBkMode::Opaque;
    TColor Color = 0;
    int X = 0, Y = 0;
    int Width = 0, Height = 0; // FillRect, in Color
    std::string Text;
};
const std::vector<Draw>& Draws();
void ClearDraws();

// The whole size of a window, frame included. Unset, a maximised window fills the screen and any
// other is its client size with a frame around it.
void SetOuterSize(const TForm& form, TSize size);
// Forgets the draws and the sizes; Reset calls it.
void ResetCanvas();

} // namespace headless
