// The real Qt timers behind TTimer, measured: each tick against the moment it is due. A mode's
// pace is the pause the user typed, so a timer may come late on a busy machine but must not come
// early on average. Runs on a virtual display (scripts/xsession.sh); prints the figures it measured.
#include "platform/application.h"
#include "platform/native.h"
#include "platform/timer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kTicks = 20;

struct Measured {
    std::uint32_t interval;
    std::vector<double> arrivals; // ms since the timer was enabled
};

TEST(QtTimers, TwentyTicksComeOnAverageNeitherEarlyNorFarLate) {
    platform::native::Initialize();
    // The three run side by side, as the modes may: the test lasts as long as the slowest.
    std::vector<Measured> runs = {{50, {}}, {1000, {}}, {2000, {}}};
    std::vector<std::unique_ptr<platform::TTimer>> timers;
    QEventLoop loop;
    int finished = 0;
    QElapsedTimer clock;
    clock.start();
    std::vector<double> started(runs.size());
    for (std::size_t i = 0; i < runs.size(); ++i) {
        auto& timer = *timers.emplace_back(std::make_unique<platform::TTimer>("Timer" + std::to_string(i)));
        timer.SetEnabled(false);
        timer.SetInterval(runs[i].interval);
        timer.OnTimer = [&, i] {
            auto& arrivals = runs[i].arrivals;
            arrivals.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6 - started[i]);
            if (arrivals.size() < static_cast<std::size_t>(kTicks)) return;
            timers[i]->SetEnabled(false);
            if (++finished == static_cast<int>(runs.size())) loop.quit();
        };
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        started[i] = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        timers[i]->SetEnabled(true);
    }
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit); // a timer that never ticks fails, not hangs
    loop.exec();

    for (const Measured& run : runs) {
        SCOPED_TRACE(std::to_string(run.interval) + " ms");
        ASSERT_EQ(run.arrivals.size(), static_cast<std::size_t>(kTicks));
        // Error of each tick against its due time k * interval, and of the gaps between ticks.
        double sum = 0, earliest = 1e9, latest = -1e9, shortestGap = 1e9;
        for (int k = 0; k < kTicks; ++k) {
            const double error = run.arrivals[k] - (k + 1.0) * run.interval;
            sum += error;
            earliest = std::min(earliest, error);
            latest = std::max(latest, error);
            const double gap = run.arrivals[k] - (k == 0 ? 0.0 : run.arrivals[k - 1]);
            shortestGap = std::min(shortestGap, gap);
        }
        const double meanGap = run.arrivals.back() / kTicks;
        std::printf("interval %4u ms: mean gap %8.2f ms (error %+6.2f ms, %+.3f %%); tick error mean %+6.2f, "
                    "min %+6.2f, max %+6.2f ms; shortest gap %.2f ms\n",
                    run.interval, meanGap, meanGap - run.interval,
                    100.0 * (meanGap - run.interval) / run.interval, sum / kTicks, earliest, latest,
                    shortestGap);
        // Not early, on average nor at any tick: the clock starts a little before the timer is
        // armed, so a tick on time reads a little late; half a millisecond is the clock's grain.
        EXPECT_GE(meanGap, run.interval - 0.5);
        EXPECT_GE(earliest, -0.5);
        // Late by no more than a loaded machine makes it.
        EXPECT_LE(meanGap, run.interval * 1.10 + 20);
    }
}

} // namespace
