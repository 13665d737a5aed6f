#pragma once
// What the three modes do alike: the checks and re-arming of a start, and stepping a line cursor at
// each tick (the cursor that modes one and three share, and mode two's own).
#include "platform/timer.h"

#include <cstdint>

// A mode does not start on an empty dictionary (`lines` of them); the user is told to choose one.
bool DictionaryChosen(int lines);

// A pause of 0 or less, read by an earlier tick, left the timer disarmed; a positive pause typed
// since brings it back at the start, where otherwise only a tick, which never comes, would read it.
void RearmTimer(platform::TTimer& timer, std::int32_t pause);

// The cursor from which the next tick shows line `line`, as a start sets it: one less, wrapping
// around the 32-bit range.
std::int32_t CursorBefore(std::int32_t line);

// The line that a tick shows after line `index` of a dictionary of `count` lines: the next one, the
// step wrapping around the 32-bit range. A cursor that names no line then (a start value beyond the
// dictionary or below 0, or a dictionary replaced by a shorter one) goes back to line 0 rather than
// failing at every tick.
std::int32_t NextLine(std::int32_t index, int count);

// The cursor once line `index` is shown: -1 after the last line, so that the next tick shows line 0
// again; otherwise the line itself.
std::int32_t WrapAfterLast(std::int32_t index, int count);

// The line that a cursor left by a tick shows next, as the settings keep it: the one after the line
// shown, 0 after the last line.
std::int32_t LineAfterCursor(std::int32_t cursor);
