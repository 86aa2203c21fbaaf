#include "AttrNumbers.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

namespace
{

// strtoll and strtod need a terminated text; attribute values are views into a shared block.
template <typename F> auto withterminated(std::string_view text, F convert)
{
    char buf[64];
    if (text.size() < sizeof buf) {
        text.copy(buf, text.size());
        buf[text.size()] = '\0';
        return convert(buf);
    }
    std::string copy(text);
    return convert(copy.c_str());
}

} // namespace

int32_t attrint(std::string_view text, int32_t lo, int32_t hi)
{
    long long v = withterminated(text, [](const char *s) { return std::strtoll(s, nullptr, 10); });
    if (v < lo) return lo;
    if (v > hi) return hi;
    return int32_t(v);
}

float attrfloat(std::string_view text, float fallback)
{
    double v = withterminated(text, [](const char *s) { return std::strtod(s, nullptr); });
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return fallback;
    return float(v);
}
