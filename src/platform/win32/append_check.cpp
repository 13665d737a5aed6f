// Whether the review log can be written, asked at the start rather than at the first grade.
#include "platform/files.h"
#include "platform/win32/file_kind.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"

namespace platform {

std::string AppendProblem(const std::string& path) {
    const std::wstring wide = win32::Widen(path);
    if (const auto kind = win32::NotAFileByName(wide)) return rtl::NotRegularFileReason(*kind);
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return {};
        return win32::SystemMessage(error);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return rtl::NotRegularFileReason(rtl::NotAFile::Folder);
    // Opened as the append opens it, never made.
    win32::UniqueHandle file(CreateFileW(wide.c_str(), GENERIC_READ | FILE_APPEND_DATA,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return win32::SystemMessage(GetLastError());
    if (const auto kind = win32::NotAFileByHandle(file.get())) return rtl::NotRegularFileReason(*kind);
    return {};
}

} // namespace platform
