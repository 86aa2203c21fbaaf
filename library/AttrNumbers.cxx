#include "AttrNumbers.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

int32_t attrint(const std::string &text, int32_t lo, int32_t hi)
{
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < lo) return lo;
    if (v > hi) return hi;
    return int32_t(v);
}

float attrfloat(const std::string &text, float fallback)
{
    double v = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return fallback;
    return float(v);
}
