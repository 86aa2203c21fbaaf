// The axes of a statistics chart: the time axis (labelled ticks every few days) and the value
// axis, whose scale runs through 10, 25, 50, 75 times a power of ten, five ticks between labels.
#pragma once

#include <vector>

struct sTimeRow {
    int days;  // length of the axis
    int step;  // days between labelled ticks
    int ticks; // ticks per step
};

// The row of the time-axis table for this day count, or null when there is none.
const sTimeRow *timeaxisrow(int days);

struct sScale {
    long long max;  // top of the value axis; 0 when the values cannot be scaled
    long long step; // value between labelled ticks
    int ticks;      // ticks per step
};

// The largest value of a series truncated to an integer, starting from -32767 (so an empty
// series gives -32767); values beyond the range of the scale are held at its ends.
long long plotmax(const std::vector<float> &values);
// The smallest scale of 1, 2.5, 5 or 7.5 times 10^k (k >= 1) that holds the data maximum.
sScale scalefor(long long datamax);

struct sTick {
    int pos;      // pixel offset: from the left end (time axis) or up from the bottom (value axis)
    int major;    // 1 for a labelled tick position
    int labelled; // 1 when the value is printed
    long long value;
};

// Ticks of a time axis of width w: mode < 0 counts back to 0 at the right end (the last tick then
// closes the axis at w's first tick position past the end, labelled 0), mode > 0 counts forward,
// mode 0 prints nothing. perday receives the pixels per day (0 without a table row).
std::vector<sTick> timeticks(int days, int w, int mode, float &perday);
// Drops a label only where it would overlap a label kept before it: width[i] is the width of tick
// i's label (labels are centred on their ticks), and the labels are taken from left to right, so
// every label dropped overlaps one that stays. With keeplast the last tick keeps its label (the
// "0" at the right end of a past axis) and no label that would overlap it is kept. Labels closer
// than gap pixels count as overlapping: two numbers a pixel apart read as one.
void thinlabels(std::vector<sTick> &ticks, const std::vector<int> &width, bool keeplast, int gap = 0);
// Ticks of a value axis of height h for the scale (none for a zero scale). The bottom value and
// the top of the scale are not labelled.
std::vector<sTick> valueticks(const sScale &scale, int h);
// The pixel row of a value: base - trunc(v / max * height); the base row for a zero scale.
int valuerow(float v, long long max, int base, int height);
