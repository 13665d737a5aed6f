// The settings file on Windows: tolvik.ini beside the program when one stands there and can be
// written (a portable copy), else in the user's roaming application data.
#include "platform/native.h"
#include "platform/win32/handles.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

#include <shellapi.h>
#include <shlobj.h>

namespace platform::native {
namespace {

constexpr wchar_t kFileName[] = L"tolvik.ini";

std::wstring ExeFolder() {
    const std::wstring path = win32::Widen(ExeName());
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

bool Writable(const std::wstring& path) {
    const win32::UniqueHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                               FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}

std::wstring AppDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (FAILED(SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return {};
    return std::wstring(folder) + L"\\Tolvik";
}

} // namespace

std::string SettingsPath() {
    const std::wstring portable = ExeFolder() + kFileName;
    if (Writable(portable)) return win32::Narrow(portable);
    const std::wstring folder = AppDataFolder();
    return folder.empty() ? std::string() : win32::Narrow(folder + L"\\" + kFileName);
}

TSettings ReadSettings() {
    const std::string path = SettingsPath();
    return path.empty() ? TSettings{} : ReadIniFile(path);
}

void WriteSettingsText(std::string_view text) {
    const std::string path = SettingsPath();
    if (path.empty()) throw rtl::Exception("no application data folder");
    const std::wstring wide = win32::Widen(path);
    CreateDirectoryW(wide.substr(0, wide.find_last_of(L'\\')).c_str(), nullptr);
    WriteIniFile(path, text);
}

std::string_view SettingsLineEnd() { return "\r\n"; }

// The wide command line, since a path in any language reaches the program only there.
std::vector<std::string> CommandLineArguments(int, char**) {
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> result;
    for (int i = 1; arguments && i < count; ++i)
        result.push_back(win32::Narrow(arguments[i]));
    LocalFree(arguments);
    return result;
}

} // namespace platform::native
