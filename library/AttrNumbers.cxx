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
    // As strtoll reads base 10: blanks of the C locale, a sign, then digits; saturating.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long v = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > (1LL << 40)) break; // far beyond every 32-bit field
    }
    if (negative) v = -v;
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
