/*
 * Gives a disarmed timer a positive interval, leaving armed ones alone.
 */
#include "shell/mode_steps.h"

void RearmTimer(platform::TTimer& timer, std::int32_t pause) {
    // Unchecked, -1 would cast to 4294967295.
    if (timer.Disarmed() && pause > 0) timer.SetInterval(static_cast<std::uint32_t>(pause));
}
