// Timers and the clock: the native timers under the portable TTimer, the blocking pause, and the
// milliseconds since an arbitrary start.
#include "platform/native.h"
#include "platform/qt/start_up.h"
#include "platform/timer.h"

#include <QCoreApplication>
#include <QObject>
#include <QTimerEvent>

#include <chrono>
#include <climits>
#include <map>
#include <thread>

namespace platform::qt {
namespace {

// One object receives the ticks of every armed timer, so that a timer disarmed from inside its own
// tick leaves no Qt object to delete under its feet. Qt timers deliver a late tick once.
class TimerHost : public QObject {
  public:
    using QObject::QObject;

    bool Arm(TTimer& timer, int ms) {
        // Precise: Qt's default coarse timers may tick up to 5 % early, and the modes' pace is
        // the pause the user typed.
        const int id = startTimer(std::chrono::milliseconds(ms), Qt::PreciseTimer);
        if (id == 0) return false;
        ids_[id] = &timer;
        return true;
    }
    void Disarm(TTimer& timer) {
        for (auto it = ids_.begin(); it != ids_.end(); ++it) {
            if (it->second != &timer) continue;
            killTimer(it->first);
            ids_.erase(it);
            return;
        }
    }

  protected:
    void timerEvent(QTimerEvent* event) override {
        if (const auto it = ids_.find(event->timerId()); it != ids_.end()) it->second->Tick();
    }

  private:
    std::map<int, TTimer*> ids_;
};

// Owned by the application object, which lives as long as the process.
TimerHost* host = nullptr;

} // namespace

void StartTimers() { host = new TimerHost(QCoreApplication::instance()); }

} // namespace platform::qt

namespace platform::native {

bool ArmTimer(TTimer& timer, std::uint32_t ms) {
    // Qt counts in int milliseconds; a longer interval (24 days and more) never ticks in practice.
    if (ms > static_cast<std::uint32_t>(INT_MAX)) return true;
    return qt::host->Arm(timer, static_cast<int>(ms));
}

void DisarmTimer(TTimer& timer) {
    if (qt::host) qt::host->Disarm(timer);
}

void Sleep(std::uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::uint64_t TickCount() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

} // namespace platform::native
