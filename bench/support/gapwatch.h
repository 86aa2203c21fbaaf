// The longest time between two turns of the window's event loop while it runs: a timer asks every
// 2 ms, so a turn held by work on the window's thread shows as a gap of that work's length.
#pragma once

#include <chrono>

struct GapWatch {
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    const std::chrono::steady_clock::time_point start = last;
    double longestms = 0;
    double longestendms = 0; // when the longest gap ended, from the watch's start
    GapWatch();
    ~GapWatch();
    GapWatch(const GapWatch &) = delete;
    GapWatch &operator=(const GapWatch &) = delete;
    static void tick(void *data);
};
