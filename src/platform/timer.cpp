/*
 * Keeps a timer's enabled state and interval in step with the native timer behind it, rearming on
 * a change of either.
 */
#include "platform/timer.h"

#include "platform/application.h"
#include "platform/native.h"
#include "rtl/errors.h"

namespace platform {

TTimer::~TTimer() {
    if (armed_) native::DisarmTimer(*this);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    UpdateTimer();
}

void TTimer::SetInterval(std::uint32_t interval) {
    if (interval == interval_) return;
    interval_ = interval;
    UpdateTimer();
}

void TTimer::UpdateTimer() {
    if (armed_) native::DisarmTimer(*this);
    // Cleared before arming, so that when ArmTimer fails and this throws, the destructor has
    // nothing to disarm.
    armed_ = false;
    if (!enabled_ || interval_ == 0) return;
    if (!native::ArmTimer(*this, interval_)) throw rtl::EOutOfResources("Not enough timers available");
    armed_ = true;
}

void TTimer::Tick() {
    if (armed_ && OnTimer) Application.Dispatch(OnTimer);
}

} // namespace platform
