// The scale of windows: the system's DPI and each window's own.
#include "platform/win32/dpi.h"
#include "platform/win32/handles.h"
#include "platform/win32/late_loaded.h"

namespace platform::win32 {

int SystemDpi() {
    // Fixed for the process's life: the system keeps the DPI it started with.
    static const int dpi = [] {
        const ScreenDC screen;
        const int pixelsPerInch = screen.get() ? GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
        return pixelsPerInch > 0 ? pixelsPerInch : kLayoutDpi;
    }();
    return dpi;
}

int WindowDpi(HWND window) {
    const User32Dpi* user32 = Loaded<User32Dpi>();
    const UINT dpi = user32 && window ? user32->GetDpiForWindow(window) : 0;
    return dpi > 0 ? static_cast<int>(dpi) : SystemDpi();
}

RECT FrameFor(SIZE client, DWORD style, DWORD exStyle, int dpi) {
    RECT rect{0, 0, client.cx, client.cy};
    const User32Dpi* user32 = Loaded<User32Dpi>();
    if (!user32 || !user32->AdjustWindowRectExForDpi(&rect, style, FALSE, exStyle, static_cast<UINT>(dpi)))
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    return rect;
}

} // namespace platform::win32
