/*
 * Each tick compares the clock with the previous tick's and records the longest gap with its end.
 */
#include "gapwatch.h"

#include <FL/Fl.H>

GapWatch::GapWatch()
{
    Fl::add_timeout(0.002, tick, this);
}

GapWatch::~GapWatch()
{
    // The pending timer holds this pointer, so it must go first.
    Fl::remove_timeout(tick, this);
}

void GapWatch::tick(void *data)
{
    auto *g = static_cast<GapWatch *>(data);
    const auto now = std::chrono::steady_clock::now();
    const double ms = std::chrono::duration<double, std::milli>(now - g->last).count();
    if (ms > g->longestms) {
        g->longestms = ms;
        g->longestendms = std::chrono::duration<double, std::milli>(now - g->start).count();
    }
    g->last = now;
    Fl::repeat_timeout(0.002, tick, data);
}
