#pragma once
// What a path, or an opened handle, names when it is no file on a disk (file.cpp): the reading and
// the append refuse it before they read or write, as a console or a pipe would hold them.
#include "rtl/errors.h"

#include <windows.h>

#include <optional>
#include <string>

namespace platform::win32 {

// Told by the name alone (a device name such as "CON" or "nul.txt" in any folder, a "\\.\…" path)
// or by the attributes (a folder); the device is then not even opened.
std::optional<rtl::NotAFile> NotAFileByName(const std::wstring& path);
// An opened handle that is not a file on a disk (GetFileType): a pipe, a character device.
std::optional<rtl::NotAFile> NotAFileByHandle(HANDLE file);

} // namespace platform::win32
