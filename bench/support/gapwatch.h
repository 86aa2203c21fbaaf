// The longest time between two turns of the window's event loop while it runs: a timer asks every
// 2 ms, so a turn held by work on the window's thread shows as a gap of that work's length.
#pragma once

#include <chrono>

struct GapWatch {
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double longestms = 0;
    GapWatch();
    ~GapWatch();
    GapWatch(const GapWatch &) = delete;
    GapWatch &operator=(const GapWatch &) = delete;
    static void tick(void *data);
};
