#pragma once
// The line count that modes one and three share: both hold this one object, so that while both run
// each shows the lines the other skipped, and a start of either moves it for both.
#include "modes/mode_steps.h"

#include <cstdint>

class LineCursor {
  public:
    // The line shown last; -1: the next tick shows line 0.
    std::int32_t Index = -1;

    // A start: the next tick shows line `line`.
    void StartAt(std::int32_t line) { Index = CursorBefore(line); }
    // A tick: the line to show now, of `count`.
    std::int32_t Advance(int count) { return Index = NextLine(Index, count); }
    // After the line is shown: back to -1 after the last line.
    void WrapAfterShown(int count) { Index = WrapAfterLast(Index, count); }
};
