// The window classes: registration, and the two procedures through which the program's windows reach
// their peers.
#include "platform/win32/window_classes.h"
#include "platform/win32/peer.h"
#include "platform/win32/win32.h"

#include <commctrl.h>

namespace platform::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// The windows of the program's own classes: forms and pages.
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Peer* peer = Peer::Of(window);
    if (!peer) return DefWindowProcW(window, message, wParam, lParam);
    return Guarded([&] { return peer->Message(message, wParam, lParam); });
}

// The standard controls the program subclasses: labels and fields.
LRESULT CALLBACK SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR) {
    if (message == WM_NCDESTROY) RemoveWindowSubclass(window, SubclassProc, kSubclassId);
    Peer* peer = Peer::Of(window);
    if (!peer) return DefSubclassProc(window, message, wParam, lParam);
    return Guarded([&] { return peer->Message(message, wParam, lParam); });
}

// The program's own icon at the size of a caption's, or null for a program without one, whose
// windows then take the small icon that the system makes from the large one.
HICON ProgramSmallIcon() {
    return static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1), IMAGE_ICON,
                                         GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON),
                                         LR_SHARED));
}

} // namespace

HICON ProgramIcon() {
    if (const HICON icon = LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(1))) return icon;
    return LoadIconW(nullptr, MAKEINTRESOURCEW(32512)); // IDI_APPLICATION
}

void RegisterClasses() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
    InitCommonControlsEx(&controls);
    for (const wchar_t* name : {kFormClass, kPageClass}) {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = ContainerProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        // A page is a child window, which shows no icon. The form's small icon, which its caption
        // shows, is loaded from the resource at that size, as the system would pick it: left to
        // the system, it was made again for each class at a few dozen round trips to Wine's server.
        if (name == kFormClass) {
            windowClass.hIcon = ProgramIcon();
            windowClass.hIconSm = ProgramSmallIcon();
        }
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
        windowClass.lpszClassName = name;
        RegisterClassExW(&windowClass);
    }
}

void Subclass(HWND control) { SetWindowSubclass(control, SubclassProc, kSubclassId, 0); }

MessageWindow::MessageWindow(const wchar_t* className, WNDPROC proc) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = proc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = className;
    RegisterClassExW(&windowClass);
    window_ = CreateWindowExW(0, className, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
}

MessageWindow::~MessageWindow() {
    if (window_) DestroyWindow(window_);
}

} // namespace platform::win32
