#pragma once
// Per-frame times of a level run, as the level benchmarks report them: wall-clock, and the main
// thread's own CPU time (which a machine shared with other work does not inflate, but which leaves
// out waits such as a disk sync or a worker's result).
#include <time.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

namespace LevelBench {

/// CPU microseconds the calling thread has used.
inline double ThreadCpuUs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

/// Median, p99 and maximum of one run's frame times, and its slowest frames after the first.
struct FrameTimes {
    double medianUs = 0, p99Us = 0, maxUs = 0;
    std::string slowest;  // " frame:us" each

    explicit FrameTimes(const std::vector<double>& times) {
        if (times.empty()) return;
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        medianUs = sorted[sorted.size() / 2];
        p99Us = sorted[std::min(sorted.size() - 1, sorted.size() * 99 / 100)];
        maxUs = sorted.back();
        std::vector<std::size_t> order(times.size() - 1);
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i + 1;
        const std::size_t shown = std::min<std::size_t>(3, order.size());
        std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(shown), order.end(),
                          [&](std::size_t a, std::size_t b) { return times[a] > times[b]; });
        for (std::size_t i = 0; i < shown; ++i)
            slowest += " " + std::to_string(order[i]) + ":" + std::to_string(static_cast<int>(times[order[i]]));
    }
};

}  // namespace LevelBench
