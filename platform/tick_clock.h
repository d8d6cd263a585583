#pragma once
// A clock for timing short stretches many times a frame. Where the processor's time-stamp
// counter runs at a fixed rate it reads that counter, which costs a third of asking the system
// for the time in a virtual machine, and turns it into the system clock's time by the rate
// between the two, measured once over half a millisecond when the clock is made. Elsewhere it is
// the system's steady clock.
#include <chrono>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <x86intrin.h>
#define TICK_CLOCK_HAS_TSC 1
#endif

class Tick_Clock {
  public:
    using Time = std::chrono::steady_clock::time_point;

    Tick_Clock() {
#if defined(TICK_CLOCK_HAS_TSC)
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(0x80000007, &a, &b, &c, &d) || !(d & (1u << 8))) return; // rate not fixed
        Time end;
        uint64_t end_ticks = 0;
        if (!Both(&start_, &start_ticks_)) return;
        do {
            if (!Both(&end, &end_ticks)) return;
        } while (end - start_ < std::chrono::microseconds(500));
        if (end_ticks > start_ticks_)
            ns_per_tick_ =
                double(std::chrono::duration_cast<std::chrono::nanoseconds>(end - start_).count()) /
                double(end_ticks - start_ticks_);
#endif
    }

    Time Now() const {
#if defined(TICK_CLOCK_HAS_TSC)
        if (ns_per_tick_ > 0)
            return start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                std::chrono::nanoseconds(
                                    int64_t(double(__rdtsc() - start_ticks_) * ns_per_tick_)));
#endif
        return std::chrono::steady_clock::now();
    }

    // Whether it reads the time-stamp counter rather than the system's clock.
    bool Counts_Ticks() const { return ns_per_tick_ > 0; }

  private:
#if defined(TICK_CLOCK_HAS_TSC)
    // Both clocks at one moment: the counter read on either side of the system clock, again
    // while the thread was held up in between (a few thousand ticks is a microsecond or two).
    static bool Both(Time* t, uint64_t* ticks) {
        for (int tries = 0; tries < 1000; ++tries) {
            const uint64_t before = __rdtsc();
            *t = std::chrono::steady_clock::now();
            const uint64_t after = __rdtsc();
            if (after >= before && after - before < 5000) {
                *ticks = before + (after - before) / 2;
                return true;
            }
        }
        return false;
    }
#endif

    Time start_{};
    uint64_t start_ticks_ = 0;
    double ns_per_tick_ = 0; // 0: the system's clock
};
