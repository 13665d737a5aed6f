// Forms: the top-level windows, their frame, placement, showing and state, their own picture, and what
// the system tells a window (closing, activation, dropped files, the session's end).
#include "platform/win32/form.h"
#include "platform/native.h"
#include "platform/win32/dpi.h"
#include "platform/win32/gdi_cache.h"
#include "platform/win32/win32.h"
#include "platform/win32/window_classes.h"

#include <shellapi.h>

#include <memory>

namespace platform::win32 {
namespace {

// The forms whose windows are made: a handful, looked for one by one.
std::vector<FormPeer*>& Forms() {
    static auto* const forms = new std::vector<FormPeer*>;
    return *forms;
}

WindowStyle StyleOf(const TForm& form) {
    const DWORD frame = form.BorderStyle == TBorderStyle::bsNone ? WS_POPUP : WS_OVERLAPPEDWINDOW;
    DWORD exStyle = form.StayOnTop ? DWORD(WS_EX_TOPMOST) : 0;
    // Floating word window: colour key, no hold on the keyboard, and its own task-bar entry, which
    // a window that takes no activation only gets when it asks for it.
    if (form.TransparentColor) exStyle |= WS_EX_LAYERED;
    if (form.NoActivate) exStyle |= WS_EX_NOACTIVATE;
    if (form.ParentIsDesktop) exStyle |= WS_EX_APPWINDOW;
    // Made taking dropped files, as DragAcceptFiles would mark it afterwards.
    if (form.OnDropFiles) exStyle |= WS_EX_ACCEPTFILES;
    return {kFormClass, frame | WS_CLIPCHILDREN, exStyle};
}

// Outer size of a form for its client size at a DPI, within what the window system keeps, so that
// no sum with a frame overflows on the way.
SIZE FrameSize(const TForm& form, DWORD style, DWORD exStyle, int dpi) {
    const SIZE client{WindowSystemSide(ToDpi(form.ClientWidth(), dpi)),
                      WindowSystemSide(ToDpi(form.ClientHeight(), dpi))};
    const RECT rect = FrameFor(client, style, exStyle, dpi);
    return {WindowSystemSide(rect.right - rect.left), WindowSystemSide(rect.bottom - rect.top)};
}

// A place on the desktop: one mapping for every window, by the system's DPI.
int DesktopPlace(int layout) { return WindowSystemPlace(ToDpi(layout, SystemDpi())); }

// The message a window gets when it has moved to a screen of another scale (Windows 8.1 and later).
constexpr UINT kDpiChanged = 0x02E0;

UINT ShowCommand(TWindowState state) {
    switch (state) {
    case TWindowState::wsMinimized:
        return SW_SHOWMINIMIZED;
    case TWindowState::wsMaximized:
        return SW_SHOWMAXIMIZED;
    default:
        return SW_SHOWNORMAL;
    }
}

// The files of a drop from the shell, in its order.
std::vector<std::string> DroppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(Narrow(path));
    }
    DragFinish(drop);
    return paths;
}

TWindowState StateOf(WPARAM sizeType) {
    return sizeType == SIZE_MINIMIZED   ? TWindowState::wsMinimized
           : sizeType == SIZE_MAXIMIZED ? TWindowState::wsMaximized
                                        : TWindowState::wsNormal;
}

} // namespace

FormPeer::~FormPeer() { std::erase(Forms(), this); }

FormPeer* FormPeer::Of(HWND window) {
    for (FormPeer* form : Forms())
        if (window && form->Window() == window) return form;
    return nullptr;
}

std::vector<HWND> FormPeer::TabStops() const {
    std::vector<HWND> stops;
    AddChildStops(stops);
    return stops;
}

HWND FormPeer::Create() {
    const WindowStyle kind = StyleOf(form_);
    // Sized at the system's DPI until the window knows the screen it stands on (Made).
    const SIZE size = FrameSize(form_, kind.style, kind.exStyle, SystemDpi());
    // A form never placed goes where the system puts a new window.
    const int x = form_.Placed() ? DesktopPlace(form_.Left()) : CW_USEDEFAULT;
    const int y = form_.Placed() ? DesktopPlace(form_.Top()) : CW_USEDEFAULT;
    // A window of its own beside the main window, with its own task-bar entry.
    const HWND parent = form_.ParentIsDesktop ? GetDesktopWindow() : nullptr;
    return MakeWindow(kind, Widen(form_.Caption()), {x, y}, size, parent, nullptr);
}

void FormPeer::Made() {
    Forms().push_back(this);
    if (WindowDpi(window_) != SystemDpi()) Resize();
    if (form_.TransparentColor)
        SetLayeredWindowAttributes(window_, ColorRef(form_.TransparentColorValue), 0, LWA_COLORKEY);
}

void FormPeer::Changed(Change what) {
    switch (what) {
    case Change::WindowState:
        if (form_.Visible()) ShowWindow(window_, ShowCommand(form_.WindowState()));
        return;
    case Change::ClientSize:
        Resize();
        return;
    default:
        ContainerPeer::Changed(what);
    }
}

// A form made visible is made now.
void FormPeer::ChangedBeforeMade(Change what) {
    if (what == Change::Visible && form_.Visible()) Show();
}

void FormPeer::Show() {
    if (!window_) RealizeTree();
    const bool first = !shownOnce_;
    shownOnce_ = true;
    if (form_.NoActivate) {
        // Shown and raised, while the keyboard stays with the window that has it.
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        SetWindowPos(window_, form_.StayOnTop ? HWND_TOPMOST : HWND_TOP, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        return;
    }
    ShowWindow(window_, ShowCommand(form_.WindowState()));
    SetForegroundWindow(window_);
    BringWindowToTop(window_);
    if (first && !lastFocus_)
        if (const std::vector<HWND> stops = TabStops(); !stops.empty()) FocusControl(stops.front());
}

void FormPeer::Place() {
    if (form_.Placed())
        SetWindowPos(window_, nullptr, DesktopPlace(form_.Left()), DesktopPlace(form_.Top()), 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormPeer::Resize() {
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    const SIZE size = FrameSize(form_, style, exStyle, WindowDpi(window_));
    SetWindowPos(window_, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// On a screen of another scale: where the system suggests, at the form's size at the new DPI, and
// everything inside laid out again. A maximised window is sized by the system itself.
void FormPeer::ChangeDpi(const RECT& suggested) {
    const bool normal = !IsZoomed(window_) && !IsIconic(window_);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(GetWindowLongPtrW(window_, GWL_EXSTYLE));
    const SIZE size = FrameSize(form_, style, exStyle, WindowDpi(window_));
    if (normal)
        SetWindowPos(window_, nullptr, suggested.left, suggested.top, size.cx, size.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    for (TControl* child : form_.Controls())
        if (child->Handle) child->Handle->Relay();
    RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// Non-dialog windows lose the focused control when they are deactivated; keep it for the return.
LRESULT FormPeer::Activate(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == WA_INACTIVE) {
        const HWND focus = GetFocus();
        if (focus && IsChild(window_, focus)) lastFocus_ = focus;
        return 0;
    }
    if (lastFocus_ && IsWindow(lastFocus_) && IsChild(window_, lastFocus_)) {
        SetFocus(lastFocus_);
        return 0;
    }
    return DefWindowProcW(window_, WM_ACTIVATE, wParam, lParam);
}

// The form's own picture, over the background that BeginPaint has the window erase.
void FormPeer::Paint() {
    PAINTSTRUCT paint{};
    paintDC_ = BeginPaint(window_, &paint);
    form_.Paint();
    paintDC_ = nullptr;
    EndPaint(window_, &paint);
}

LRESULT FormPeer::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT:
        if (!form_.OnPaint) break;
        Paint();
        return 0;
    case WM_CLOSE:
        form_.Close();
        return 0;
    case WM_DROPFILES:
        form_.DropFiles(DroppedFiles(reinterpret_cast<HDROP>(wParam)));
        return 0;
    case WM_ENDSESSION:
        // The process may be ended as soon as this returns: the close runs as the user's does, and
        // what the program keeps is kept now; where the process lives on, the message loop then ends.
        if (wParam && &form_ == Application.MainForm()) {
            form_.Close();
            if (Application.OnEndingNow) Application.OnEndingNow();
        }
        return 0;
    case WM_ACTIVATE:
        return Activate(wParam, lParam);
    case kDpiChanged:
        ChangeDpi(*reinterpret_cast<const RECT*>(lParam));
        return 0;
    case WM_SIZE:
        // The user's minimising, maximising and restoring; a window being made is not shown yet.
        if (IsWindowVisible(window_) && wParam <= SIZE_MAXIMIZED) form_.UserChangedState(StateOf(wParam));
        // A picture drawn to the window's size is drawn whole again, not only where the window grew.
        if (form_.OnPaint) InvalidateRect(window_, nullptr, TRUE);
        break;
    }
    return ContainerPeer::Message(message, wParam, lParam);
}

} // namespace platform::win32

namespace platform::native {

void CreatePeer(TForm& form) { Attach(form, std::make_unique<win32::FormPeer>(form)); }

void InvalidateForm(TForm& form) {
    if (const HWND window = win32::WindowHandle(form)) InvalidateRect(window, nullptr, TRUE);
}

} // namespace platform::native
