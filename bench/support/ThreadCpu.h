// The CPU time the calling thread has used, for benchmarks that time one thread's work apart
// from what other threads (the GL rasterizer's) do meanwhile.
#pragma once

#include <time.h>

inline double ThreadCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}
