#pragma once
// What the Win32 front end's files share among themselves.
#include "platform/application.h"
#include "platform/controls.h"
#include "platform/win32/wide.h"
#include "rtl/errors.h"

#include <exception>

namespace platform::win32 {

// Hands a message to the keyboard handling of the program's window it is for (keyboard.cpp): true
// when it was handled there.
bool DialogMessage(MSG& msg);
// The control's window, or null while it is not made yet.
HWND WindowHandle(const TControl& control);

// Runs the body of a window procedure: no C++ exception may unwind into the system's code, so an
// error that escapes is shown in the error box here.
template <class F> LRESULT Guarded(F&& body, LRESULT onError = 0) noexcept {
    try {
        return body();
    } catch (const std::exception& error) {
        Application.ShowException(error);
    } catch (...) {
        Application.ShowException(rtl::Exception("Unknown error"));
    }
    return onError;
}

} // namespace platform::win32
