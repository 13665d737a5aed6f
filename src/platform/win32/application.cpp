// The message loop, COM's apartment on the GUI thread, timers, and facts about the machine.
#include "platform/native.h"
#include "platform/timer.h"
#include "platform/win32/com.h"
#include "platform/win32/dpi.h"
#include "platform/win32/handles.h"
#include "platform/win32/win32.h"
#include "platform/win32/window_classes.h"

#include <algorithm>
#include <map>
#include <optional>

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
    HWND window() const { return window_.handle(); }
    std::map<UINT_PTR, TTimer*> armed;

  private:
    TimerWindow() = default;

    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message != WM_TIMER) return DefWindowProcW(window, message, wParam, lParam);
        return Guarded([&]() -> LRESULT {
            const auto& armed = Get().armed;
            // A tick queued before its timer was disarmed finds nothing and is dropped.
            if (const auto it = armed.find(wParam); it != armed.end()) it->second->Tick();
            return 0;
        });
    }

    MessageWindow window_{kTimerClass, Proc};
};

// COM on the GUI thread, which the voice's calls need, from before the first window until the
// program lets go of the system.
std::optional<ScopedCom>& GuiThreadCom() {
    static std::optional<ScopedCom> com;
    return com;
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

void Initialize() {
    if (!GuiThreadCom()) GuiThreadCom().emplace();
    RegisterClasses();
}

void ReleaseSystem() { GuiThreadCom().reset(); }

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

// The desktop in layout pixels, as places on it are given (dpi.h).
TSize ScreenSize() {
    return {FromDpi(GetSystemMetrics(SM_CXSCREEN), SystemDpi()),
            FromDpi(GetSystemMetrics(SM_CYSCREEN), SystemDpi())};
}

// The program lays out and sizes its fonts in layout pixels, which the windows show at their DPI:
// the floating word's box and its font are scaled alike, so that they agree at any scale.
int PixelsPerInch() { return kLayoutDpi; }

int ScreenDpi() { return SystemDpi(); }

// The virtual screen's origin: the top-left corner of all monitors together.
int DesktopLeft() { return FromDpi(GetSystemMetrics(SM_XVIRTUALSCREEN), SystemDpi()); }
int DesktopTop() { return FromDpi(GetSystemMetrics(SM_YVIRTUALSCREEN), SystemDpi()); }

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
