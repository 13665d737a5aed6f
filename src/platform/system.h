#pragma once
#include "platform/types.h"

#include "rtl/bytes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The whole of an existing file, opened for reading and shared for reading only. Raises
// EFOpenError with the system's message when it cannot be opened. `arrived`, when given, is told
// each time more of it is in, so that it can be worked on while it is still in the cache.
rtl::Bytes ReadWholeFile(const std::string& path, const rtl::BytesArrived& arrived = {});
// Text in the system's 8-bit code page as UTF-8.
std::string AnsiToUtf8(std::string_view bytes);
// The folder part of a full path, with its trailing separator.
std::string ExtractFilePath(const std::string& path);

// COM on the GUI thread, in the single-threaded apartment.
bool ComInitialize();
void ComUninitialize();

TSize ScreenSize();
// The screen's pixels per inch, which turn a font's pixel height into points and back.
int PixelsPerInch();
// Blocks the GUI thread without handling messages.
void Sleep(std::uint32_t ms);
// Milliseconds from some moment before the program started; never goes back.
std::uint64_t TickCount();

} // namespace platform
