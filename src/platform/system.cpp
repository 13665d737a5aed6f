#include "platform/system.h"

#include "platform/native.h"

namespace platform {

rtl::Bytes ReadWholeFile(const std::string& path, const rtl::BytesArrived& arrived) {
    return native::ReadWholeFile(path, arrived);
}
std::string AnsiToUtf8(std::string_view bytes) { return native::AnsiToUtf8(bytes); }

std::string ExtractFilePath(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ComInitialize() { return native::ComInitialize(); }
void ComUninitialize() { native::ComUninitialize(); }
TSize ScreenSize() { return native::ScreenSize(); }
int PixelsPerInch() { return native::PixelsPerInch(); }
void Sleep(std::uint32_t ms) { native::Sleep(ms); }
std::uint64_t TickCount() { return native::TickCount(); }

} // namespace platform
