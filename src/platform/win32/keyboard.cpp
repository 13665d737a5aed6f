// The keyboard in the program's windows: the keys that stand for commands (the form's shortcuts),
// the Tab cycle, Enter on a button and Ctrl+Tab over the pages; the dialog manager does the rest.
#include "platform/win32/form.h"
#include "platform/win32/win32.h"

#include <algorithm>

namespace platform::win32 {
namespace {

bool Held(int key) { return GetKeyState(key) < 0; }

// Tab and Shift+Tab: the next or previous stop after the focused one, round the cycle.
bool MoveFocus(const FormPeer& form, bool backwards) {
    const std::vector<HWND> stops = form.TabStops();
    if (stops.empty()) return false;
    const auto at = std::find(stops.begin(), stops.end(), GetFocus());
    std::size_t next = backwards ? stops.size() - 1 : 0;
    if (at != stops.end()) {
        const auto index = static_cast<std::size_t>(at - stops.begin());
        next = (index + (backwards ? stops.size() - 1 : 1)) % stops.size();
    }
    FocusControl(stops[next]);
    return true;
}

// Ctrl+Tab and Ctrl+Shift+Tab turn the page control that holds the focus, else the window's first one.
bool TurnPage(const FormPeer& form, int direction) {
    for (HWND w = GetFocus(); w; w = GetParent(w))
        if (Peer* peer = Peer::Of(w); peer && peer->TurnPage(direction)) return true;
    for (const TControl* child : form.Form().Controls())
        if (child->Handle && child->Handle->Window() && child->Handle->TurnPage(direction)) return true;
    return false;
}

// Enter presses the focused button however the focus came there; the dialog manager presses only
// a default button, which a button becomes when Tab reaches it but not when it is clicked.
bool PressFocusedButton(const FormPeer& form) {
    const HWND focus = GetFocus();
    Peer* peer = focus && IsChild(form.Window(), focus) ? Peer::Of(focus) : nullptr;
    return peer && peer->Press();
}

// Whether the focused control takes the key itself, as a control that wants Tab would.
bool FocusWantsKey(MSG& msg, UINT codes) {
    const HWND focus = GetFocus();
    return focus && (SendMessageW(focus, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&msg)) & codes);
}

// Whether a typed character may stand for a command: a digit, a letter, Space or Enter.
bool CommandCharacter(WPARAM ch) {
    return ch == L' ' || ch == L'\r' || IsCharAlphaNumericW(static_cast<WCHAR>(ch));
}

// The keys that the dialog manager takes at WM_KEYDOWN itself, never typing a character.
bool DialogKey(WPARAM key) {
    switch (key) {
    case VK_TAB:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_ESCAPE:
    case VK_CANCEL:
    case VK_EXECUTE:
        return true;
    default:
        return false;
    }
}

// A key that types a character, pressed anywhere in the window but in a field, is offered to the
// form first; true when the form took it, or when it went on as the dialog manager would have sent
// it. The character is known only once the key is translated: the key is translated here, once, and
// the character it typed looked at in the queue. Taken, the character goes too, so that the key does
// nothing else (Space never presses the focused button); else the key is sent on as the dialog
// manager would, and its character follows from the queue as ever.
bool OfferShortcut(FormPeer& form, MSG& msg) {
    if (msg.message != WM_KEYDOWN || !form.Form().OnShortcut) return false;
    const HWND focus = GetFocus();
    if (!focus || (focus != form.Window() && !IsChild(form.Window(), focus))) return false;
    const Peer* peer = Peer::Of(focus);
    if ((peer && peer->TakesOwnKeys()) || DialogKey(msg.wParam)) return false;
    const TControl* control = peer ? &peer->Control() : nullptr;
    // Enter types a carriage return in every layout (Ctrl+Enter a line feed); not taken, it goes on
    // untranslated to press the focused button.
    if (msg.wParam == VK_RETURN) return !Held(VK_CONTROL) && form.Form().Shortcut(U'\r', control);
    TranslateMessage(&msg);
    MSG typed;
    if (PeekMessageW(&typed, msg.hwnd, WM_CHAR, WM_CHAR, PM_NOREMOVE) && CommandCharacter(typed.wParam) &&
        form.Form().Shortcut(static_cast<char32_t>(typed.wParam), control)) {
        PeekMessageW(&typed, msg.hwnd, WM_CHAR, WM_CHAR, PM_REMOVE);
        return true;
    }
    DispatchMessageW(&msg);
    return true;
}

} // namespace

bool DialogMessage(MSG& msg) {
    const HWND root = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    FormPeer* form = FormPeer::Of(root);
    if (!form) return false;
    if (OfferShortcut(*form, msg)) return true;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && Held(VK_CONTROL))
        return Guarded([&]() -> LRESULT { return TurnPage(*form, Held(VK_SHIFT) ? -1 : 1); });
    // Tab walks the program's own cycle; Enter presses the focused button.
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB &&
        !FocusWantsKey(msg, DLGC_WANTTAB | DLGC_WANTALLKEYS))
        return Guarded([&]() -> LRESULT { return MoveFocus(*form, Held(VK_SHIFT)); });
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_RETURN && PressFocusedButton(*form)) return true;
    return IsDialogMessageW(root, &msg);
}

} // namespace platform::win32
