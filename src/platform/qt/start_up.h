#pragma once
// What the application's start-up (application.cpp) sets going in the front end's other parts; each
// runs once, with the application object there.

namespace platform::qt {

// The program's icon on every window (icons.cpp).
void SetWindowIcon();
// The object that receives the timers' ticks (timers.cpp).
void StartTimers();
// The ends that come from outside (ends.cpp): signals, the window manager's close under a modal box,
// the desktop session's end, the lost display.
void WatchTheEnds();
// The keys a window takes as commands before its controls see them (keyboard.cpp).
void OfferCommandKeys();

} // namespace platform::qt
