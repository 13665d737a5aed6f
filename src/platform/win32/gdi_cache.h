#pragma once
// Fonts, colours and brushes of the controls, made once and shared by all windows for the program's
// life: every window asks for the same few, and under Wine each one made is a round trip to its server.
#include "platform/types.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

// A colour as GDI takes it; a system colour (clBtnFace, ...) as the system has it now.
COLORREF ColorRef(TColor color);
// The logical font of a control's font: its character height (without internal leading), weight,
// effects, character set and face. The colour is the text colour, no part of the font.
// Its height is a layout number, made `dpi`'s pixels.
LOGFONTW LogFontOf(const TFont& font, int dpi);
// The font at a DPI, made at its first use. A crisp one is drawn without smoothing, for a
// colour-keyed window, where smoothed edges would leave a fringe of blended key colour around the
// letters.
HFONT FontFor(const TFont& font, int dpi, bool crisp = false);
HBRUSH BrushFor(TColor color);

} // namespace platform::win32
