/*
 * Forwards each question about the machine, its screen and its clock unchanged to the native
 * function of the same name.
 */
#include "platform/system.h"

#include "platform/native.h"

namespace platform {

std::string AnsiToUtf8(std::string_view bytes) { return native::AnsiToUtf8(bytes); }

TSize ScreenSize() { return native::ScreenSize(); }
int PixelsPerInch() { return native::PixelsPerInch(); }
int ScreenDpi() { return native::ScreenDpi(); }
void Sleep(std::uint32_t ms) { native::Sleep(ms); }
std::uint64_t TickCount() { return native::TickCount(); }

} // namespace platform
