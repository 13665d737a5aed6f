/*
 * Stateless helpers for starting a mode and stepping its cursor, adding in 64 bits so the 32-bit
 * limits cannot overflow.
 */
#include "modes/mode_steps.h"

#include "platform/dialogs.h"
#include "rtl/wrapping.h"

bool DictionaryChosen(int lines) {
    if (lines > 0) return true;
    platform::ShowMessage("выберите словарь");
    return false;
}

void RearmTimer(platform::TTimer& timer, std::int32_t pause) {
    // An armed timer keeps its interval; the sign test keeps negatives from becoming huge unsigned
    // intervals.
    if (timer.Disarmed() && pause > 0) timer.SetInterval(static_cast<std::uint32_t>(pause));
}

std::int32_t CursorBefore(std::int32_t line) { return rtl::Wrap32(std::int64_t{line} - 1); }

std::int32_t NextLine(std::int32_t index, int count) {
    const std::int32_t next = rtl::Wrap32(std::int64_t{index} + 1);
    // With count 3, index 2 gives 3, hence 0; count 0 also gives 0.
    return next < 0 || next >= count ? 0 : next;
}

std::int32_t WrapAfterLast(std::int32_t index, int count) { return index == count - 1 ? -1 : index; }

std::int32_t LineAfterCursor(std::int32_t cursor) { return rtl::Wrap32(std::int64_t{cursor} + 1); }
