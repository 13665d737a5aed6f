// What the peers of all controls share: the map from windows to peers, making a control's window
// from its state and copying its changes, and the order in which Tab visits the controls.
#include "platform/win32/peer.h"
#include "platform/native.h"
#include "platform/win32/gdi_cache.h"
#include "platform/win32/win32.h"
#include "platform/win32/window_classes.h"

#include <algorithm>
#include <unordered_map>

namespace platform::win32 {
namespace {

constexpr int kFirstControlId = 100; // above IDOK and IDCANCEL, which the dialog manager sends itself

// The peer of each window the program made. Kept here rather than in the window's user data: under
// Wine every SetWindowLongPtr is a round trip to its server, one for each window made. Never
// destroyed, so that windows going away at the very end still find the map.
std::unordered_map<HWND, Peer*>& Peers() {
    static auto* const peers = new std::unordered_map<HWND, Peer*>;
    return *peers;
}

HFONT FontOf(const TControl& control, int dpi) { return FontFor(control.Font(), dpi, InKeyedForm(control)); }

} // namespace

HWND MakeWindow(const WindowStyle& kind, const std::wstring& text, POINT at, SIZE size, HWND parent,
                HMENU id) {
    const HWND window = CreateWindowExW(kind.exStyle, kind.className, text.c_str(), kind.style, at.x, at.y,
                                        size.cx, size.cy, parent, id, GetModuleHandleW(nullptr), nullptr);
    if (!window) throw rtl::EOutOfResources("Error creating window");
    return window;
}

void Register(HWND window, Peer& peer) { Peers()[window] = &peer; }

void Forget(HWND window) {
    if (!window) return;
    Peers().erase(window);
    DestroyWindow(window);
}

HWND WindowHandle(const TControl& control) { return control.Handle ? control.Handle->Window() : nullptr; }

void OrderTabStops(const TWinControl& container) {
    HWND after = HWND_TOP;
    for (const TControl* child : WindowOrder(container)) {
        if (!child->Handle) continue;
        for (HWND w : {child->Handle->Window(), child->Handle->Companion()}) {
            if (!w) continue;
            const HWND above = GetWindow(w, GW_HWNDPREV);
            if (after == HWND_TOP ? above != nullptr : above != after)
                SetWindowPos(w, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            after = w;
        }
    }
}

void FocusControl(HWND control) {
    SetFocus(control);
    if (SendMessageW(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(control, EM_SETSEL, 0, -1);
}

// ---- Containers

void ContainerPeer::RealizeTree() {
    // Windows all made here, in tab order, already stand in that order; reading the order back
    // would cost a server round trip per window under Wine.
    const auto& children = container_.Controls();
    const bool fresh = std::none_of(children.begin(), children.end(),
                                    [](const TControl* child) { return WindowHandle(*child) != nullptr; });
    Realize();
    for (TControl* child : WindowOrder(container_))
        if (child->Handle && !child->Handle->Waits()) child->Handle->RealizeTree();
    if (!fresh) OrderTabStops(container_);
}

void ContainerPeer::ApplyFont() {
    Peer::ApplyFont();
    for (TControl* child : container_.Controls())
        if (child->Handle && !child->HasOwnFont()) child->Handle->ApplyFont();
}

// The stops that Tab visits, in order: a container's children by TabOrder, and after a tab control's
// strip the controls of the page in front. The dialog manager would walk the windows instead, and
// it never stops on a tab control that holds its pages.
void ContainerPeer::Relay() {
    Peer::Relay();
    for (TControl* child : container_.Controls())
        if (child->Handle) child->Handle->Relay();
}

void ContainerPeer::AddChildStops(std::vector<HWND>& stops) const {
    for (const TControl* child : WindowOrder(container_)) {
        const HWND w = WindowHandle(*child);
        if (!w || !IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
        if (child->TabOrder >= 0) stops.push_back(w);
        child->Handle->AddInnerStops(stops);
    }
}

LRESULT ContainerPeer::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(window_, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, BrushFor(Background()));
        return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        const auto dc = reinterpret_cast<HDC>(wParam);
        const Peer* child = Peer::Of(reinterpret_cast<HWND>(lParam));
        SetTextColor(dc, ColorRef(child ? child->Control().Font().Color : clWindowText));
        SetBkColor(dc, ColorRef(Background()));
        return reinterpret_cast<LRESULT>(BrushFor(Background()));
    }
    case WM_COMMAND:
        // Escape presses no button.
        if (Peer* child = Peer::Of(reinterpret_cast<HWND>(lParam)); child && LOWORD(wParam) != IDCANCEL)
            child->Command(HIWORD(wParam));
        return 0;
    case WM_NOTIFY: {
        const auto& header = *reinterpret_cast<const NMHDR*>(lParam);
        Peer* child = Peer::Of(header.hwndFrom);
        return child ? child->Notify(header) : 0;
    }
    }
    return Peer::Message(message, wParam, lParam);
}

} // namespace platform::win32

namespace platform::native {

using namespace win32;

Peer::~Peer() { Forget(window_); }

Peer* Peer::Of(HWND window) {
    const auto& peers = Peers();
    const auto it = window ? peers.find(window) : peers.end();
    return it == peers.end() ? nullptr : it->second;
}

void Peer::Attached() {
    if (!Waits()) Realize();
}

bool Peer::Waits() const {
    const Peer* parent = control_.Parent() ? control_.Parent()->Handle : nullptr;
    return !parent || !parent->Window() || !parent->ChildrenDue();
}

void Peer::Realize() {
    if (window_) return;
    window_ = Create();
    Register(window_, *this);
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control_, Dpi())), FALSE);
    Made();
}

void Peer::Changed(Change what) {
    switch (what) {
    case Change::Bounds:
        Place();
        return;
    case Change::Text:
        ShowText();
        return;
    case Change::Visible:
        if (control_.Visible())
            Show();
        else
            Hide();
        return;
    case Change::Font:
        ApplyFont();
        InvalidateRect(window_, nullptr, TRUE);
        return;
    case Change::Color:
        RedrawWindow(window_, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN);
        return;
    default: // a change that only one family of controls has, which its peer takes
        return;
    }
}

void Peer::Show() { ShowWindows(SW_SHOW); }
void Peer::Hide() { ShowWindows(SW_HIDE); }

void Peer::ApplyFont() {
    if (window_) SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(FontOf(control_, Dpi())), TRUE);
}

// The font first: a tab control's strip, and with it its page area, follows its font.
void Peer::Relay() {
    if (!window_) return;
    ApplyFont();
    Place();
}

LRESULT Peer::Message(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window_, message, wParam, lParam);
}

void Peer::Place() {
    const POINT at = At();
    const SIZE size = Size();
    MoveWindow(window_, at.x, at.y, size.cx, size.cy, TRUE);
}

void Peer::ShowText() { SetWindowTextW(window_, Widen(control_.Caption()).c_str()); }

void Peer::ShowWindows(int command) { ShowWindow(window_, command); }

HWND Peer::CreateChild(const WindowStyle& kind, const std::wstring& text, POINT at, SIZE size,
                       bool visible) const {
    static int nextId = kFirstControlId;
    WindowStyle child = kind;
    child.style |= WS_CHILD;
    if (control_.TabOrder >= 0) child.style |= WS_TABSTOP;
    if (visible) child.style |= WS_VISIBLE;
    return MakeWindow(child, text, at, size, ParentWindow(),
                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(nextId++)));
}

HWND Peer::CreateChild(const WindowStyle& kind) const {
    return CreateChild(kind, Widen(control_.Caption()), At(), Size(), control_.Visible());
}

HWND Peer::ParentWindow() const { return control_.Parent() ? WindowHandle(*control_.Parent()) : nullptr; }

int Peer::Dpi() const { return WindowDpi(window_ ? window_ : ParentWindow()); }

void Attach(TControl& control, std::unique_ptr<Peer> peer) {
    RegisterClasses();
    control.Handle = peer.release();
    control.Handle->Attached();
}

void DestroyPeer(TControl& control) {
    const std::unique_ptr<Peer> peer(control.Handle);
    control.Handle = nullptr;
}

void Changed(TControl& control, Change what) {
    if (control.Handle->Window())
        control.Handle->Changed(what);
    else
        control.Handle->ChangedBeforeMade(what);
}

void ApplyTabOrder(TWinControl& container) { OrderTabStops(container); }

void ShowForm(TForm& form) { form.Handle->Show(); }

} // namespace platform::native
