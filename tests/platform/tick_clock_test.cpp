// The clock that times the drawing spells, held to the system's steady clock.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/tick_clock.h"

namespace {
using Steady = std::chrono::steady_clock;

// Both clocks at one moment: the system's read between two readings of the tick clock, again if
// the thread was held up in between.
void Read_Both(const Tick_Clock& clock, Tick_Clock::Time* ticks, Steady::time_point* steady) {
    for (;;) {
        const Tick_Clock::Time before = clock.Now();
        *steady = Steady::now();
        const Tick_Clock::Time after = clock.Now();
        if (after - before < std::chrono::microseconds(50)) {
            *ticks = before + (after - before) / 2;
            return;
        }
    }
}
} // namespace

TEST(Tick_Clock, KeepsTheSystemClocksTimeAndNeverGoesBack) {
    const Tick_Clock clock;
    Tick_Clock::Time t0, t1;
    Steady::time_point s0, s1;
    Read_Both(clock, &t0, &s0);
    // Read in a loop for a while, then slept through: the counter runs on while the thread waits.
    Tick_Clock::Time last = clock.Now();
    for (int i = 0; i < 100000; ++i) {
        const Tick_Clock::Time now = clock.Now();
        ASSERT_GE(now, last);
        last = now;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    Read_Both(clock, &t1, &s1);
    const double ticked = std::chrono::duration<double, std::milli>(t1 - t0).count();
    const double steady = std::chrono::duration<double, std::milli>(s1 - s0).count();
    EXPECT_GE(steady, 40.0);
    EXPECT_NEAR(ticked, steady, 0.01 * steady + 0.2)
        << (clock.Counts_Ticks() ? "counter" : "system");
}
