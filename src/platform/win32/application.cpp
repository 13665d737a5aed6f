// The message loop, timers, the system's dialogs and boxes, and facts about the machine.
#include "platform/dialogs.h"
#include "platform/native.h"
#include "platform/timer.h"
#include "platform/win32/handles.h"
#include "platform/win32/system_dll.h"
#include "platform/win32/win32.h"

#include <cderr.h>
#include <commdlg.h>
#include <objbase.h>

#include <algorithm>
#include <map>

namespace platform::win32 {
namespace {

constexpr wchar_t kTimerClass[] = L"TolvikTimers";

// All timers tick through one message-only window; its timer ids are the timers' addresses.
class TimerWindow {
  public:
    TimerWindow(const TimerWindow&) = delete;
    TimerWindow& operator=(const TimerWindow&) = delete;
    static TimerWindow& Get() {
        static TimerWindow instance;
        return instance;
    }
    HWND window() const { return window_; }
    std::map<UINT_PTR, TTimer*> armed;

  private:
    TimerWindow() {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kTimerClass;
        RegisterClassExW(&windowClass);
        window_ = CreateWindowExW(0, kTimerClass, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    }
    ~TimerWindow() {
        if (window_) DestroyWindow(window_);
    }

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_TIMER) return DefWindowProcW(window, message, wParam, lParam);
        return Guarded([&]() -> LRESULT {
            const auto& armed = Get().armed;
            // A tick queued before its timer was disarmed finds nothing and is dropped.
            if (const auto it = armed.find(wParam); it != armed.end()) it->second->Tick();
            return 0;
        });
    }

    HWND window_ = nullptr;
};

// The common dialogs' DLL brings the shell's DLLs with it; it is loaded when the open-file dialog is
// first wanted rather than at every start, and stays for the process's life.
class CommonDialogs {
  public:
    static const CommonDialogs& Get() {
        static const CommonDialogs instance;
        return instance;
    }
    using OpenFileProc = BOOL(WINAPI*)(OPENFILENAMEW*);
    using ErrorProc = DWORD(WINAPI*)();
    OpenFileProc ShowOpen = nullptr;
    ErrorProc LastError = nullptr;

  private:
    CommonDialogs() {
        const HMODULE module = LoadSystemDll(L"comdlg32.dll");
        if (!module) throw rtl::EOutOfResources("Cannot load comdlg32.dll");
        ShowOpen = reinterpret_cast<OpenFileProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "GetOpenFileNameW")));
        LastError = reinterpret_cast<ErrorProc>(
            reinterpret_cast<void*>(GetProcAddress(module, "CommDlgExtendedError")));
        if (!ShowOpen || !LastError) throw rtl::EOutOfResources("Cannot load comdlg32.dll");
    }
};

// A box belongs to the program's active window (a form, or a box or dialog open over one). When
// the program has none, as after an open-file dialog that ended while another program was in front,
// it belongs to the main window: else it could fall behind that window, which would go on taking
// input while the box is open.
HWND BoxOwner() {
    if (const HWND active = GetActiveWindow()) return active;
    const TForm* main = Application.MainForm();
    return main ? WindowHandle(*main) : nullptr;
}

void Deliver(MSG& msg) {
    if (DialogMessage(msg)) return;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

} // namespace
} // namespace platform::win32

namespace platform::native {

using namespace win32;

void Initialize() { RegisterClasses(); }

void RunLoop() {
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        Deliver(msg);
}

void ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // Left for the main loop, which ends on it.
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Deliver(msg);
    }
}

void Terminate() { PostQuitMessage(0); }

std::string ExeName() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Narrow(path);
        }
        path.resize(path.size() * 2);
    }
}

char32_t DecimalSeparator() {
    wchar_t separator[8] = {};
    if (!GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) || !separator[0]) return U'.';
    return separator[0];
}

void Beep() { MessageBeep(MB_OK); }

bool ArmTimer(TTimer& timer, std::uint32_t ms) {
    auto& timers = TimerWindow::Get();
    const auto id = reinterpret_cast<UINT_PTR>(&timer);
    // Longer intervals than the system takes would be cut short; the longest one never comes in practice.
    const UINT interval = std::min<std::uint32_t>(ms, USER_TIMER_MAXIMUM);
    if (!timers.window() || !SetTimer(timers.window(), id, interval, nullptr)) return false;
    timers.armed[id] = &timer;
    timer.Handle = reinterpret_cast<void*>(id);
    return true;
}

void DisarmTimer(TTimer& timer) {
    auto& timers = TimerWindow::Get();
    const auto id = reinterpret_cast<UINT_PTR>(&timer);
    KillTimer(timers.window(), id);
    timers.armed.erase(id);
    timer.Handle = nullptr;
}

bool ExecuteOpenDialog(TOpenDialog& dialog) {
    const CommonDialogs& dialogs = CommonDialogs::Get();
    const std::wstring initialDir = Widen(dialog.InitialDir);
    std::wstring fileName = Widen(dialog.FileName);
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::wstring buffer = fileName;
        buffer.resize(std::max<std::size_t>(buffer.size() + 1, 32768), L'\0');
        OPENFILENAMEW request{};
        request.lStructSize = sizeof request;
        request.hwndOwner = GetActiveWindow();
        request.lpstrFile = buffer.data();
        request.nMaxFile = static_cast<DWORD>(buffer.size());
        request.lpstrInitialDir = initialDir.empty() ? nullptr : initialDir.c_str();
        request.Flags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;
        if (dialogs.ShowOpen(&request)) {
            dialog.FileName = Narrow(buffer.c_str());
            return true;
        }
        // A remembered name that the dialog refuses to start with: open it empty instead.
        if (dialogs.LastError() != FNERR_INVALIDFILENAME || fileName.empty()) return false;
        fileName.clear();
    }
    return false;
}

void MessageBox(std::string_view caption, std::string_view text, TBoxIcon icon) {
    const HWND owner = BoxOwner();
    UINT flags = MB_OK | (icon == TBoxIcon::Stop ? MB_ICONSTOP : 0);
    if (!owner) flags |= MB_TASKMODAL;
    MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags);
}

bool ComInitialize() {
    const HRESULT result = CoInitialize(nullptr);
    return result == S_OK || result == S_FALSE; // S_FALSE: already initialised on this thread
}
void ComUninitialize() { CoUninitialize(); }

TSize ScreenSize() { return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

int PixelsPerInch() {
    const ScreenDC dc;
    return GetDeviceCaps(dc.get(), LOGPIXELSY);
}

// The virtual screen's origin: the top-left corner of all monitors together.
int DesktopLeft() { return GetSystemMetrics(SM_XVIRTUALSCREEN); }
int DesktopTop() { return GetSystemMetrics(SM_YVIRTUALSCREEN); }

void Sleep(std::uint32_t ms) { ::Sleep(ms); }
// GetTickCount wraps every 49.7 days, and the system its 64-bit twin needs is newer than the oldest
// one the program runs on: the wraps are counted here (only the GUI thread asks).
std::uint64_t TickCount() {
    static std::uint32_t last = 0;
    static std::uint64_t wraps = 0;
    const std::uint32_t now = GetTickCount();
    if (now < last) wraps += std::uint64_t{1} << 32;
    last = now;
    return wraps + now;
}

} // namespace platform::native
