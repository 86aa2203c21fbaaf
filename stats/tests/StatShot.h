// Screenshots of the statistics widgets for looking at: written only when
// TESSARIN_STATS_SCREENSHOT names a file prefix, as "<prefix>-<name>.png".
#pragma once

#include "sessionview/tests/PngShot.h"

#include <cstdlib>
#include <string>

inline void statshot(const char *name, const synth::Snapshot &s)
{
    const char *prefix = std::getenv("TESSARIN_STATS_SCREENSHOT");
    if (!prefix || !*prefix) return;
    EXPECT_TRUE(writepng(std::string(prefix) + "-" + name + ".png", s)) << name;
}

struct Rgb {
    int r, g, b;
};
inline Rgb pixel(const synth::Snapshot &s, int x, int y)
{
    const unsigned char *p = s.at(x, y);
    return {p[0], p[1], p[2]};
}
inline bool near(Rgb a, Rgb b, int tol = 8)
{
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
inline std::ostream &operator<<(std::ostream &o, Rgb c)
{
    return o << "(" << c.r << "," << c.g << "," << c.b << ")";
}
