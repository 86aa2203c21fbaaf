/*
 * Turns a countdown length into bar steps and limits values with pure functions.
 */
#include "CountdownMath.h"

float countdownstep(int seconds)
{
    return float(100.0 / (double(seconds) * 10.0));
}

float clampbar(float v)
{
    if (v < 0.0f) return 0.0f;
    if (v > 100.0f) return 100.0f;
    return v;
}

int clampint(int v, int lo, int hi)
{
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

int dragvalue(int startvalue, int startx, int x)
{
    return startvalue + (x - startx) / 2;
}

// An already empty bar sets ranout again on every call; seconds must not be 0.
float countdowntick(float value, int seconds, int &ranout)
{
    float next = value - countdownstep(seconds);
    ranout = next <= 0.0f;
    return clampbar(next);
}
