// The process's CPU time, every thread's (the band workers' too), for the benchmarks that report
// what a frame costs in all rather than only on the clock.
#pragma once
#include <ctime>

inline double Process_Cpu_Seconds() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
