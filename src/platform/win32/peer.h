#pragma once
// The native side of the portable controls. Each control holds its peer, which owns the control's
// window and copies the control's state onto it; there is one kind of peer per family of controls,
// each in a file of its own (form.cpp; pages.cpp; spin_edit.cpp; button_label.cpp; check_box.cpp),
// and what a family does differently is in its peer's virtual functions.
//
// Windows are made when they are first needed: a form's when it is first shown, the controls of a
// page when the page first comes to the front (every window costs start-up time, under Wine above
// all). Until then the portable object holds all the state, and making the window copies it.
#include "platform/controls.h"
#include "platform/win32/dpi.h"
#include "platform/win32/wide.h"

#include <commctrl.h>

#include <memory>
#include <string>
#include <vector>

namespace platform::native {

// A window's class and styles, as CreateWindowEx takes them.
struct WindowStyle {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

class Peer {
  public:
    explicit Peer(TControl& control) : control_(control) {}
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;
    // The control object is going away: its window must not reach it while it is destroyed.
    virtual ~Peer();

    // The peer of a window the program made for a control, or null.
    static Peer* Of(HWND window);
    const TControl& Control() const { return control_; }
    // The control's window, or null while it is not made yet.
    HWND Window() const { return window_; }

    // Just after the control took its peer: the window is made now unless it waits for an event of
    // its own.
    virtual void Attached();
    // Whether the window waits to be made: by default, until its parent's window is made and lets
    // its children in.
    virtual bool Waits() const;
    // Makes the window from the control's state, if it is not made yet.
    void Realize();
    // Makes the windows of this control and of those inside it that are due.
    virtual void RealizeTree() { Realize(); }
    // Whether the windows of the controls inside may be made (a page's wait for its first showing).
    virtual bool ChildrenDue() const { return true; }

    // Copies a change of the control's state to its window, which exists.
    virtual void Changed(Change what);
    // A change made before the window is: the window copies the whole state when it is made, so
    // most wait for that.
    virtual void ChangedBeforeMade(Change) {}
    virtual void Show();
    void Hide();
    virtual void ApplyFont();
    // Lays the window out again at its DPI, its font and place, after it moved to a screen of
    // another scale; a container does the same for the windows inside.
    virtual void Relay();

    // What the window tells its parent (WM_COMMAND, WM_NOTIFY).
    virtual void Command(WORD) {}
    virtual LRESULT Notify(const NMHDR&) { return 0; }
    // A message to a window whose procedure is the program's: its own classes and the standard
    // controls it subclasses.
    virtual LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam);

    // The keyboard. Enter presses a focused button: true when this is one and it was pressed.
    virtual bool Press() { return false; }
    // Ctrl+Tab turns a page control to the next page (direction 1) or the one before (-1): true when
    // this is one.
    virtual bool TurnPage(int) { return false; }
    // Whether the control takes every typed key itself (a field), so that none is a shortcut there.
    virtual bool TakesOwnKeys() const { return false; }
    // The tab stops within the control that Tab visits after it (those of a page control's page in
    // front), in order.
    virtual void AddInnerStops(std::vector<HWND>&) const {}
    // A window that stands right after the control's own in the window order (a field's arrows).
    virtual HWND Companion() const { return nullptr; }

  protected:
    // Makes the window (CreateChild, for a control inside another).
    virtual HWND Create() = 0;
    // What the window takes once it is made, besides its font.
    virtual void Made() {}
    // The control's place, size and text, copied to the window.
    virtual void Place();
    virtual void ShowText();
    // ShowWindow on the control's windows.
    virtual void ShowWindows(int command);

    // A child window of the control's parent, with the program's next control id, a tab stop when
    // the control is one.
    HWND CreateChild(const WindowStyle& kind, const std::wstring& text, POINT at, SIZE size,
                     bool visible) const;
    // The same with the control's own caption, place, size and visibility.
    HWND CreateChild(const WindowStyle& kind) const;
    HWND ParentWindow() const;
    // The DPI the window is laid out at: its own, or before it is made its parent's.
    int Dpi() const;
    // A layout number at that DPI.
    int Scaled(int layout) const { return ToDpi(layout, Dpi()); }
    // The control's place in its parent's client area, and its size, at that DPI.
    POINT At() const { return {Scaled(control_.Left()), Scaled(control_.Top())}; }
    SIZE Size() const { return {Scaled(control_.Width()), Scaled(control_.Height())}; }

    TControl& control_;
    HWND window_ = nullptr;
};

// Gives the control its new peer.
void Attach(TControl& control, std::unique_ptr<Peer> peer);

} // namespace platform::native

namespace platform::win32 {

using native::Peer;
using native::WindowStyle;

// A window made for the program, as CreateWindowEx makes it; raises when the system cannot.
HWND MakeWindow(const WindowStyle& kind, const std::wstring& text, POINT at, SIZE size, HWND parent,
                HMENU id);
// A window of the peer's (its own, or a field's arrows) joins the map from windows to peers; Forget
// takes it out and destroys it, so that it no longer reaches the peer while it goes.
void Register(HWND window, Peer& peer);
void Forget(HWND window);

// A control that holds others: the form, the page control and its pages.
class ContainerPeer : public Peer {
  public:
    explicit ContainerPeer(TWinControl& container) : Peer(container), container_(container) {}
    void RealizeTree() override;
    void ApplyFont() override;
    void Relay() override;
    // The tab stops among the controls inside, in the order Tab visits them.
    void AddChildStops(std::vector<HWND>& stops) const;

  protected:
    // The window classes of the program's own: the background, the colours of the controls on it,
    // and what the controls tell it.
    LRESULT Message(UINT message, WPARAM wParam, LPARAM lParam) override;
    // The colour that the container and its children paint on.
    virtual TColor Background() const { return clBtnFace; }

    TWinControl& container_;
};

// The dialog manager moves the focus in z-order. Windows made in tab order already stand so (a new
// child window goes below its siblings); the others are moved.
void OrderTabStops(const TWinControl& container);
// Focuses a control as the dialog manager's Tab key does: a field's text comes selected.
void FocusControl(HWND control);

} // namespace platform::win32
