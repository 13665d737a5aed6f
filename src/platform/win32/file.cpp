// File reading and the 8-bit code page on Windows.
#include "platform/native.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

namespace platform::native {

using win32::UniqueHandle;

rtl::Bytes ReadWholeFile(const std::string& path) {
    // Shared for reading only: a file that another program holds open for writing is refused.
    UniqueHandle file(CreateFileW(win32::Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        const DWORD error = GetLastError();
        throw rtl::EFOpenError(rtl::OpenErrorText(path, win32::SystemMessage(error)));
    }

    LARGE_INTEGER size{};
    rtl::Bytes bytes;
    if (GetFileSizeEx(file.get(), &size) && size.QuadPart > 0) {
        if (static_cast<unsigned long long>(size.QuadPart) > MAXDWORD) throw std::bad_alloc();
        bytes.Resize(static_cast<std::size_t>(size.QuadPart));
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr)) {
            const DWORD error = GetLastError();
            throw rtl::Exception("Read error: " + rtl::TrimSystemMessage(win32::SystemMessage(error)));
        }
        bytes.Resize(read);
        bytes.ShrinkToFit();
    }
    return bytes;
}

std::string AnsiToUtf8(std::string_view bytes) { return win32::Narrow(win32::Widen(bytes, CP_ACP)); }

} // namespace platform::native
