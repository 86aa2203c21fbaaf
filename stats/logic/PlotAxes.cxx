/*
 * Works out where axis ticks and labels go and on which pixel row a value falls, without drawing
 * anything. For the value axis, plotmax gives the maximum that scalefor turns into a scale, and
 * valueticks and valuerow place ticks and points on it. For the time axis, timeticks takes its
 * spacing from a table by day count, and thinlabels then clears crowded labels.
 */
#include "PlotAxes.h"

#include <algorithm>
#include <cmath>

namespace
{
// The lookup is exact, so any other day count gets no axis. The row for 30 days puts 4 ticks on 2
// days, one every half day.
const sTimeRow kTimeRows[] = {{7, 1, 4}, {30, 2, 4}, {90, 5, 4}, {180, 10, 4}, {365, 20, 4}};
const long long kScaleTop = 750000000000000000LL; // 7.5 x 10^17: the largest row
} // namespace

const sTimeRow *timeaxisrow(int days)
{
    for (const sTimeRow &r : kTimeRows)
        if (r.days == days) return &r;
    return nullptr;
}

long long plotmax(const std::vector<float> &values)
{
    double m = -32767.0;
    for (float v : values)
        if (v > m) m = v;
    // Held before the cast, since converting a double beyond the range of long long is undefined.
    if (m > double(kScaleTop)) return kScaleTop;
    return (long long)m;
}

sScale scalefor(long long datamax)
{
    static const int kMantissa[] = {10, 25, 50, 75};
    // The bound lets power reach 10^16, where 75 * power equals kScaleTop, so no product
    // overflows. A maximum of 76 fails all four rows at power 1 and gets 100 with step 20.
    for (long long power = 1; power <= kScaleTop / 75; power *= 10)
        for (int m : kMantissa) {
            long long top = m * power;
            if (top >= datamax) return {top, top / 5, 5};
        }
    return {kScaleTop, kScaleTop / 5, 5};
}

std::vector<sTick> timeticks(int days, int w, int mode, float &perday)
{
    std::vector<sTick> ticks;
    perday = 0.0f;
    const sTimeRow *row = timeaxisrow(days);
    if (!row || w <= 0) return ticks;
    float s = float(double(w) / ((double(days) / row->step) * row->ticks));
    int n = 0;
    int pos = 0;
    for (;; n++) {
        // Computed from n each time, so rounding errors do not add up along the axis.
        pos = int(n * double(s) + 0.5);
        if (pos >= w) break;
        sTick t{pos, n % row->ticks == 0, 0, 0};
        if (t.major) {
            t.value = (long long)(n / row->ticks) * row->step - (mode < 0 ? days : 0);
            t.labelled = mode != 0;
        }
        ticks.push_back(t);
    }
    if (mode < 0) ticks.push_back({pos, 1, 1, 0});
    perday = float(row->ticks * double(s) / row->step);
    return ticks;
}

void thinlabels(std::vector<sTick> &ticks, const std::vector<int> &width, bool keeplast, int gap)
{
    const size_t n = std::min(ticks.size(), width.size());
    auto left = [&](size_t i) { return ticks[i].pos - width[i] / 2; };
    auto overlap = [&](size_t a, size_t b) {
        return left(a) < left(b) + width[b] + gap && left(b) < left(a) + width[a] + gap;
    };
    // The closing label is printed whatever its own room.
    const bool fixedlast = keeplast && !ticks.empty() && ticks.size() == n;
    // Wraps round when there are no ticks, but is used only where fixedlast holds, which requires
    // one.
    const size_t last = ticks.size() - 1;
    size_t kept = n; // none yet
    for (size_t i = 0; i < n; i++) {
        if (!ticks[i].labelled || (fixedlast && i == last)) continue;
        if ((kept < n && overlap(kept, i)) || (fixedlast && overlap(i, last)))
            ticks[i].labelled = 0;
        else
            kept = i;
    }
}

std::vector<sTick> valueticks(const sScale &scale, int h)
{
    std::vector<sTick> ticks;
    if (scale.max <= 0 || scale.step <= 0 || h <= 0) return ticks;
    float s = float(double(h) / ((double(scale.max) / double(scale.step)) * scale.ticks));
    for (int n = 0;; n++) {
        int k = int(n * double(s) + 0.5);
        if (k >= h) break;
        sTick t{k, n % scale.ticks == 0, 0, 0};
        if (t.major) {
            t.value = (long long)(n / scale.ticks) * scale.step;
            t.labelled = t.value > 0;
        }
        ticks.push_back(t);
    }
    return ticks;
}

int valuerow(float v, long long max, int base, int height)
{
    if (max <= 0) return base;
    double off = double(v) / double(max) * height;
    if (!std::isfinite(off)) return base;
    if (off > 1e6) off = 1e6;
    if (off < -1e6) off = -1e6;
    return base - int(off);
}
