#pragma once
// What the drivers of the real tolvik.exe share: reading the windows of the other process, waiting
// for what it does, typing into it and turning its pages, its open-file dialog, writing the files it
// loads, reading its review log, taking the screen, and counting the checks that fail.
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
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

// Waits up to `ms` by the clock (a slow condition takes no extra tries) for a state that another
// process reaches, handling this process's own messages meanwhile (a window of the driver's paints).
inline bool WaitFor(const std::function<bool()>& condition, DWORD ms = 15000) {
    for (const ULONGLONG end = GetTickCount64() + ms;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        if (condition()) return true;
        if (GetTickCount64() > end) return false;
        Sleep(10);
    }
}

// A check of a state that the program or the window system reaches later: waits for it and, when
// it fails, tells what was seen last.
inline void CheckSoon(const std::function<bool()>& condition, const std::string& what,
                      const std::function<std::string()>& seen, DWORD ms = 15000) {
    const bool reached = WaitFor(condition, ms);
    Check(reached, reached ? what : what + " (seen: " + seen() + ")");
}

// Posts a key's press and release to the window, wherever the keyboard is.
inline void Key(HWND window, WPARAM key) {
    PostMessageW(window, WM_KEYDOWN, key, 0);
    PostMessageW(window, WM_KEYUP, key, 0);
}

// Types keys on the real keyboard into the window, which comes to the front first: the keys go
// down in the order given (modifiers first) and come up in the reverse order.
inline void Type(HWND window, const std::vector<WORD>& chord) {
    std::vector<INPUT> keys;
    for (WORD key : chord) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        keys.push_back(input);
    }
    for (auto it = chord.rbegin(); it != chord.rend(); ++it) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = *it;
        input.ki.dwFlags = KEYEVENTF_KEYUP;
        keys.push_back(input);
    }
    SetForegroundWindow(window);
    SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// Brings page index of the main window's tab control to the front with the arrow keys.
inline void ShowPage(HWND main, int index) {
    HWND tabs = nullptr;
    for (HWND child : Children(main))
        if (ClassOf(child) == WC_TABCONTROLW) tabs = child;
    if (!tabs) return;
    for (int turns = 0; turns < 3 && SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != index; ++turns) {
        const auto current = SendMessageW(tabs, TCM_GETCURSEL, 0, 0);
        Key(tabs, current < index ? VK_RIGHT : VK_LEFT);
        WaitFor([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) != current; });
    }
    CheckSoon([&] { return SendMessageW(tabs, TCM_GETCURSEL, 0, 0) == index; },
              "page " + std::to_string(index + 1) + " in front",
              [&] { return "page " + std::to_string(SendMessageW(tabs, TCM_GETCURSEL, 0, 0) + 1); });
}

inline HWND ChildWithText(HWND parent, const std::wstring& text) {
    for (HWND child : Children(parent))
        if (TextOf(child) == text) return child;
    return nullptr;
}

// The first child whose text begins so (a count label, whatever its count).
inline HWND ChildStartingWith(HWND parent, const std::wstring& prefix) {
    for (HWND child : Children(parent))
        if (TextOf(child).rfind(prefix, 0) == 0) return child;
    return nullptr;
}

// A child shown with the text: the pages of a window repeat some texts, and only the page in front shows.
inline HWND VisibleChildWithText(HWND parent, const std::wstring& text) {
    for (HWND child : Children(parent))
        if (IsWindowVisible(child) && TextOf(child) == text) return child;
    return nullptr;
}

// The line number beside "слово номер" on the page in front: its one label of digits alone.
inline HWND LineNumberLabel(HWND main) {
    for (HWND child : Children(main)) {
        const std::wstring text = TextOf(child);
        if (IsWindowVisible(child) && ClassOf(child) == L"Static" && !text.empty() &&
            text.find_first_not_of(L"0123456789") == std::wstring::npos)
            return child;
    }
    return nullptr;
}

inline BOOL CALLBACK AddShownWindowOf(HWND window, LPARAM search) {
    auto& [processId, found] = *reinterpret_cast<std::pair<DWORD, std::vector<HWND>>*>(search);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == processId && IsWindowVisible(window)) found.push_back(window);
    return TRUE;
}

// The visible top-level windows of a process.
inline std::vector<HWND> WindowsOf(DWORD processId) {
    std::pair<DWORD, std::vector<HWND>> search{processId, {}};
    EnumWindows(AddShownWindowOf, reinterpret_cast<LPARAM>(&search));
    return search.second;
}

// A visible dialog (the open-file dialog or a box) of the process.
inline HWND FindDialog(DWORD processId) {
    for (HWND window : WindowsOf(processId))
        if (ClassOf(window) == L"#32770") return window;
    return nullptr;
}

// Types the path into the open-file dialog's name box and presses "Open".
inline void ChooseInDialog(DWORD processId, const std::wstring& path) {
    HWND dialog = nullptr;
    Check(WaitFor([&] { return (dialog = FindDialog(processId)) != nullptr; }), "the open-file dialog opens");
    if (!dialog) return;
    HWND nameBox = GetDlgItem(dialog, 0x47C); // cmb13: the file-name combo box of the Explorer-style dialog
    if (!nameBox) nameBox = GetDlgItem(dialog, 0x480); // edt1
    Check(nameBox != nullptr, "the dialog has a file-name box");
    SendMessageW(nameBox, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    Check(WaitFor([&] { return !IsWindow(dialog); }), "the dialog closes on Open");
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

// The program's visible window of its own class other than the main window: the floating word, the
// board or the statistics window, whichever is up.
inline HWND OtherWindow(DWORD processId, HWND main) {
    for (HWND window : WindowsOf(processId))
        if (window != main && ClassOf(window) == L"TolvikForm") return window;
    return nullptr;
}

// The line that the floating word window shows: the text of its one label.
inline std::wstring WordOf(HWND word) {
    for (HWND child : Children(word))
        return TextOf(child);
    return L"";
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

// Each driver starts the program as on a first start and leaves no state for the next one: the
// settings and the review log, in the application data and beside the program, go.
inline void ForgetSavedState() {
    for (const std::wstring& path :
         {SavedStatePath(), ExeFolder() + L"tolvik.ini", ReviewLogPath(), ExeFolder() + L"reviews.tsv"})
        DeleteFileW(path.c_str());
}

// ---- The review log: a header, then a line a grade, its fields parted by tabs.

inline const std::string kLogHeader = "time\tgrade\tms\tcard";

// The log's lines, without their line ends.
inline std::vector<std::string> LogLines(const std::wstring& path) {
    const std::string text = ReadFileBytes(path);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

inline std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    for (std::size_t at = 0;;) {
        const std::size_t tab = line.find('\t', at);
        fields.push_back(line.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos) return fields;
        at = tab + 1;
    }
}

// A grade's line: the time in UTC to the second, the grade, the milliseconds taken, the card.
inline bool IsGrade(const std::string& line, char grade, const std::wstring& card) {
    const std::vector<std::string> f = Fields(line);
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    return f.size() == 4 && f[0].size() == 20 &&
           std::sscanf(f[0].c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &y, &mo, &d, &h, &mi, &s) == 6 &&
           f[1] == std::string(1, grade) && !f[2].empty() &&
           f[2].find_first_not_of("0123456789") == std::string::npos && f[3] == Utf8(card);
}

// Times as the system's FILETIME counts them, in 100 ns since 1601.
inline constexpr ULONGLONG kSecond = 10'000'000;

inline ULONGLONG FileTimeNow() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return (ULONGLONG{now.dwHighDateTime} << 32) | now.dwLowDateTime;
}

// A FILETIME as the log writes times: "2024-05-01T18:00:00Z".
inline std::string LogTime(ULONGLONG at) {
    FILETIME file{static_cast<DWORD>(at & 0xFFFFFFFF), static_cast<DWORD>(at >> 32)};
    SYSTEMTIME time{};
    FileTimeToSystemTime(&file, &time);
    char stamp[24];
    std::snprintf(stamp, sizeof stamp, "%04u-%02u-%02uT%02u:%02u:%02uZ", time.wYear, time.wMonth, time.wDay,
                  time.wHour, time.wMinute, time.wSecond);
    return stamp;
}

// ---- The screen

// A text's width on the screen in that font, and the font's line height.
inline SIZE ScreenTextSize(const LOGFONTW& logFont, const std::wstring& text) {
    const HFONT font = CreateFontIndirectW(&logFont);
    const HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font);
    SIZE size{};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    DeleteObject(font);
    return {size.cx, metrics.tmHeight};
}

// The floating word's font as the tests choose it: Times New Roman, 28 points, `pixels` high.
inline LOGFONTW WordFont(int pixels) {
    LOGFONTW logFont{};
    logFont.lfHeight = -pixels;
    logFont.lfCharSet = RUSSIAN_CHARSET;
    logFont.lfQuality = NONANTIALIASED_QUALITY;
    wcscpy(logFont.lfFaceName, L"Times New Roman");
    return logFont;
}

inline RECT WholeScreen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

// The pixels of a part of the screen, as it shows them (a layered window's picture is put together
// there), in rows from the top; only what lies on the screen.
inline std::vector<COLORREF> ScreenPixels(RECT part) {
    const RECT desktop = WholeScreen();
    IntersectRect(&part, &part, &desktop);
    const int width = part.right - part.left, height = part.bottom - part.top;
    std::vector<COLORREF> pixels;
    if (width <= 0 || height <= 0) return pixels;
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, part.left, part.top, SRCCOPY);
    SelectObject(memory, old);
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = -height;
    info.biPlanes = 1;
    info.biBitCount = 32;
    std::vector<DWORD> raw(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    GetDIBits(memory, bitmap, 0, static_cast<UINT>(height), raw.data(), reinterpret_cast<BITMAPINFO*>(&info),
              DIB_RGB_COLORS);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    // DIB pixels are 0x00RRGGBB; a COLORREF is 0x00BBGGRR.
    for (DWORD pixel : raw)
        pixels.push_back(RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF));
    return pixels;
}

// A part of the screen, as much of it as lies there, as a 24-bit BMP file.
inline void SaveScreen(const std::wstring& path, RECT part) {
    const RECT desktop = WholeScreen();
    IntersectRect(&part, &part, &desktop);
    const int width = part.right - part.left, height = part.bottom - part.top;
    const std::vector<COLORREF> pixels = ScreenPixels(part);
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::string rows(static_cast<std::size_t>(stride) * static_cast<DWORD>(height), '\0');
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const COLORREF pixel = pixels[static_cast<std::size_t>((height - 1 - y) * width + x)];
            char* at = &rows[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) * 3];
            at[0] = static_cast<char>(GetBValue(pixel));
            at[1] = static_cast<char>(GetGValue(pixel));
            at[2] = static_cast<char>(GetRValue(pixel));
        }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    BITMAPFILEHEADER file{};
    file.bfType = 0x4D42; // "BM"
    file.bfOffBits = sizeof file + sizeof info;
    file.bfSize = file.bfOffBits + static_cast<DWORD>(rows.size());
    WriteFileBytes(path, std::string(reinterpret_cast<const char*>(&file), sizeof file) +
                             std::string(reinterpret_cast<const char*>(&info), sizeof info) + rows);
}

// A run of the tolvik.exe that lies beside the driver: its process and its main window.
struct Run {
    PROCESS_INFORMATION process{}; // no process handle when it did not start
    HWND main = nullptr;           // null when the window did not appear
};

// The visible main window of that process: a window of the same caption left by another run is
// not this run's.
inline HWND MainWindowOf(DWORD processId) {
    for (HWND window : WindowsOf(processId))
        if (TextOf(window) == kCaption) return window;
    return nullptr;
}

// What became of a started program that shows no main window: ended, or running with what windows.
inline std::string StartSeen(const PROCESS_INFORMATION& process) {
    DWORD code = 0;
    if (GetExitCodeProcess(process.hProcess, &code) && code != STILL_ACTIVE)
        return "the program ended with code " + std::to_string(code);
    std::string windows;
    for (HWND window : WindowsOf(process.dwProcessId))
        windows +=
            (windows.empty() ? "" : ", ") + Utf8(ClassOf(window)) + " \"" + Utf8(TextOf(window)) + "\"";
    return "running, its visible windows: " + (windows.empty() ? std::string("none") : windows);
}

// Starts tolvik.exe with the arguments and waits for its main window. A start under Wine on a busy
// machine takes a while: the deadline is generous, and only a start that never comes waits it out.
inline Run StartTolvik(const std::wstring& arguments = L"") {
    Run run;
    std::wstring command = L"\"" + ExeFolder() + L"tolvik.exe\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &run.process)) {
        Check(false, "tolvik.exe starts");
        return run;
    }
    CheckSoon([&] { return (run.main = MainWindowOf(run.process.dwProcessId)) != nullptr; },
              "the main window \"" + Utf8(kCaption) + "\" appears", [&] { return StartSeen(run.process); },
              60000);
    // A program whose window never came is ended, so that no window of it turns up in a later run.
    if (!run.main) {
        TerminateProcess(run.process.hProcess, 1);
        WaitForSingleObject(run.process.hProcess, 5000);
    }
    return run;
}

// Waits for the control that `find` gives (a control looked up once the program has drawn its
// windows), checks that it came and gives it, or null.
inline HWND Await(const std::function<HWND()>& find, const std::string& what, DWORD ms = 15000) {
    HWND found = nullptr;
    const bool seen = WaitFor([&] { return (found = find()) != nullptr; }, ms);
    if (!seen) Check(false, what + " is found");
    return found;
}

// Closes the program's main window and waits for the program to end.
inline void CloseTolvik(Run& run) {
    if (run.main) PostMessageW(run.main, WM_CLOSE, 0, 0);
    const bool ended =
        run.process.hProcess && WaitForSingleObject(run.process.hProcess, 30000) == WAIT_OBJECT_0;
    Check(ended, "closing the main window ends the program");
    if (!ended && run.process.hProcess) TerminateProcess(run.process.hProcess, 1);
    CloseHandle(run.process.hThread);
    CloseHandle(run.process.hProcess);
}

} // namespace drive
