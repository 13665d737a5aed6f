#pragma once
// The canvas's text style as the system's font mapper takes it.
#include "platform/canvas.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

// The logical font of a text style: its size, slant and weight, the default character set, TrueType
// outlines, drawn quickly (draft quality), a fixed pitch as the modern family, and no face name,
// so that the mapper picks a face of the family.
LOGFONTW LogFontOf(const TTextStyle& style);

} // namespace platform::win32
