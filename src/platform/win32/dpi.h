#pragma once
// The scale windows are shown at: layout numbers (96-DPI pixels) times the window's DPI over 96.
// Places on the desktop go by the system's DPI, one mapping for all windows, so that a window's
// place means the same wherever the others stand; sizes and fonts go by the window's own DPI.
#include "platform/display_scale.h"
#include "platform/win32/wide.h"

namespace platform::win32 {

// The DPI of the screen the program started on, as it lays out a window not made yet.
int SystemDpi();
// The DPI of the screen a window stands on, where the system tells it; else the system's.
int WindowDpi(HWND window);
// The outer rectangle of a window for a client area of that size, with the frame at that DPI.
RECT FrameFor(SIZE client, DWORD style, DWORD exStyle, int dpi);

} // namespace platform::win32
