#pragma once
// The program's own window classes, and the standard controls whose messages it takes first: the
// messages of either kind go to the window's peer (Peer::Message).
#include "platform/win32/win32.h"

namespace platform::win32 {

constexpr wchar_t kFormClass[] = L"TolvikForm";
constexpr wchar_t kPageClass[] = L"TolvikPage";

// Registers the window classes and the common controls, once.
void RegisterClasses();
// The program's own icon (resource 1), or the system's application icon for a program without one.
HICON ProgramIcon();
// Hands the messages of a standard control to its peer before the control's own procedure.
void Subclass(HWND control);

// A message-only window of a class of its own, whose messages go to `proc`: never shown, never
// focused; what timers and the desktop's keys are delivered through.
class MessageWindow {
  public:
    MessageWindow(const wchar_t* className, WNDPROC proc);
    ~MessageWindow();
    MessageWindow(const MessageWindow&) = delete;
    MessageWindow& operator=(const MessageWindow&) = delete;
    HWND handle() const { return window_; }

  private:
    HWND window_ = nullptr;
};

} // namespace platform::win32
