#pragma once
// What the drivers of the real tolvik.exe share: reading the windows of the other process, writing
// the files they load, and counting the checks that fail.
#include <windows.h>

#include <shlobj.h>

#include <cstdio>
#include <string>
#include <vector>

namespace drive {

inline const wchar_t kCaption[] = L"Толвик ver. 1";
inline int failures = 0;

inline std::string Utf8(const std::wstring& text) {
    std::string out(
        static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                                     nullptr, 0, nullptr, nullptr)),
        '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(),
                        static_cast<int>(out.size()), nullptr, nullptr);
    return out;
}

inline void Check(bool ok, const std::string& what) {
    std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
    std::fflush(stdout);
    if (!ok) ++failures;
}

// Text of a window of the other process: WM_GETTEXT is copied across processes by the system.
inline std::wstring TextOf(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR result = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000,
                        &result);
    return buffer;
}

inline std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    return name;
}

inline BOOL CALLBACK AddChild(HWND child, LPARAM list) {
    reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
    return TRUE;
}

inline std::vector<HWND> Children(HWND parent) {
    std::vector<HWND> out;
    EnumChildWindows(parent, AddChild, reinterpret_cast<LPARAM>(&out));
    return out;
}

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

inline std::string ReadFileBytes(const std::wstring& path) {
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string bytes(1 << 16, '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

inline std::string Cp1251(const std::wstring& text) {
    std::string out(text.size() * 2, '\0');
    out.resize(static_cast<std::size_t>(WideCharToMultiByte(1251, 0, text.data(),
                                                            static_cast<int>(text.size()), out.data(),
                                                            static_cast<int>(out.size()), nullptr, nullptr)));
    return out;
}

inline std::wstring ExeFolder() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The settings file that tolvik.exe keeps in the user's application data.
inline std::wstring SavedStatePath() {
    wchar_t folder[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder);
    return std::wstring(folder) + L"\\Tolvik\\tolvik.ini";
}

// The review log, beside the settings file.
inline std::wstring ReviewLogPath() {
    const std::wstring settings = SavedStatePath();
    return settings.substr(0, settings.find_last_of(L'\\') + 1) + L"reviews.tsv";
}

// Each driver starts the program as on a first start and leaves no state for the next one.
inline void ForgetSavedState() {
    DeleteFileW(SavedStatePath().c_str());
    DeleteFileW((ExeFolder() + L"tolvik.ini").c_str());
    DeleteFileW(ReviewLogPath().c_str());
    DeleteFileW((ExeFolder() + L"reviews.tsv").c_str());
}

} // namespace drive
