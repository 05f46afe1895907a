// Wall-clock timing of drawn frames, as the widget benchmarks report it: every frame of a
// gesture is timed, and the series is summed up against the 16 ms a frame may take.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench
{
using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// One line: the frame count, the median, the 99th percentile and the longest frame.
inline void reportFrames(const char* what, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    std::printf("  %-34s frames %4zu  median %6.3f ms  p99 %6.3f ms  max %6.3f ms  (goal < 16 ms)\n", what,
                times.size(), times[times.size() / 2], times[times.size() * 99 / 100], times.back());
}
} // namespace bench
