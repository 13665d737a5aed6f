#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

// A timer that ticks on the GUI thread every Interval milliseconds while enabled. Enabling it again
// or giving it the interval it has changes nothing; a new interval restarts the countdown; an
// interval of 0 disarms it while it stays enabled. The interval is unsigned, so a negative value
// read from a field becomes a huge interval.
class TTimer {
  public:
    explicit TTimer(std::string name) : Name(std::move(name)) {}
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;
    ~TTimer();

    const std::string Name;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    std::uint32_t Interval() const { return interval_; }
    void SetInterval(std::uint32_t interval);
    bool Armed() const { return armed_; }
    // Whether the interval keeps ticks from coming even while enabled: 0, or a negative pause read
    // as an interval beyond 2^31 - 1.
    bool Disarmed() const { return static_cast<std::int32_t>(interval_) <= 0; }
    std::function<void()> OnTimer;

    void Tick(); // front end event: runs OnTimer under the error box's guard
    void* Handle = nullptr;

  private:
    void UpdateTimer();
    bool enabled_ = true;
    std::uint32_t interval_ = 1000;
    bool armed_ = false;
};

} // namespace platform
