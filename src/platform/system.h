#pragma once
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Text in the system's 8-bit code page as UTF-8.
std::string AnsiToUtf8(std::string_view bytes);

TSize ScreenSize();
// The screen's pixels per inch, which turn a font's pixel height into points and back.
int PixelsPerInch();
// The primary screen's scale as a DPI: 96 at 100 %, 144 at 150 %. Layout numbers are 96-DPI
// pixels; this turns them into the screen's own pixels and back (display_scale.h).
int ScreenDpi();
// Blocks the GUI thread without handling messages.
void Sleep(std::uint32_t ms);
// Milliseconds from some moment before the program started; never goes back.
std::uint64_t TickCount();

} // namespace platform
