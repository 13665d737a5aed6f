#pragma once
// What the Win32 tests that run the front end in their own process share: handling this thread's
// messages as the program's loop would, for a while or until a state is reached.
#include "platform/native.h"

#include <windows.h>

#include <functional>

namespace pump {

// For about `ms` milliseconds.
inline void RunMessagesFor(DWORD ms) {
    const DWORD start = GetTickCount();
    do {
        platform::native::ProcessMessages();
        ::Sleep(1);
    } while (GetTickCount() - start < ms);
    platform::native::ProcessMessages();
}

// Until the condition holds, for at most `ms` milliseconds by the clock; whether it held.
inline bool RunMessagesUntil(const std::function<bool()>& condition, DWORD ms = 10000) {
    for (const DWORD start = GetTickCount();;) {
        platform::native::ProcessMessages();
        if (condition()) return true;
        if (GetTickCount() - start > ms) return false;
        ::Sleep(5);
    }
}

} // namespace pump
