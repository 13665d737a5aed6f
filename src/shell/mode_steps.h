#pragma once
// What the three modes do alike: re-arming a mode's timer at its start, and stepping a line cursor
// at each tick.
#include "platform/timer.h"

#include <cstdint>

// A pause of 0 or less, read by an earlier tick, left the timer disarmed; a positive pause typed
// since brings it back at the start, where otherwise only a tick, which never comes, would read it.
void RearmTimer(platform::TTimer& timer, std::int32_t pause);
