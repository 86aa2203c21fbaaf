#include "AttrNumbers.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "common/helpers.h"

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

// A number as the library writes it ("-12.500000"): an optional minus, digits, and a point with
// digits or none. Such a number whose digits make an integer below 2^53, with at most 22 of them
// after the point, is that integer divided by a power of ten, both exact as doubles, and the one
// division rounds correctly: the double strtod and from_chars give. Anything else: false, and
// strtod is asked.
bool plaindecimal(std::string_view text, double &v)
{
    static const double POWERS[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char *p = text.data(), *const end = p + text.size();
    const bool negative = p < end && *p == '-';
    p += negative;
    const char *digits = p;
    uint64_t mantissa = 0;
    unsigned d;
    while (p < end && (d = unsigned(*p) - '0') <= 9) {
        mantissa = mantissa * 10 + d;
        ++p;
    }
    if (p == digits) return false;
    size_t count = size_t(p - digits), decimals = 0;
    if (p < end && *p == '.') {
        const char *fraction = ++p;
        while (p < end && (d = unsigned(*p) - '0') <= 9) {
            mantissa = mantissa * 10 + d;
            ++p;
        }
        decimals = size_t(p - fraction);
        count += decimals;
    }
    // Nineteen digits cannot wrap the mantissa.
    if (p != end || count > 19 || decimals > 22 || mantissa >= (uint64_t(1) << 53)) return false;
    v = double(mantissa) / POWERS[decimals];
    if (negative) v = -v;
    return true;
}

} // namespace

int32_t attrint(std::string_view text, int32_t lo, int32_t hi)
{
    return int32_t(attrint64(text, lo, hi));
}

int64_t attrint64(std::string_view text, int64_t lo, int64_t hi)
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
        if (v > (1LL << 58)) break; // far beyond every field, and v * 10 cannot overflow
    }
    if (negative) v = -v;
    if (v < lo) return lo;
    if (v > hi) return hi;
    return v;
}

float attrfloat(std::string_view text, float fallback)
{
    double v;
    if (!plaindecimal(text, v))
        v = withterminated(text, [](const char *s) { return std::strtod(s, nullptr); });
    if (!std::isfinite(v) || std::fabs(v) > double(FLT_MAX)) return fallback;
    return float(v);
}

std::string_view AttrNumberText::intview(long v)
{
    char text[24];
    return keep(std::string_view(text, size_t(std::to_chars(text, text + sizeof text, v).ptr - text)));
}

std::string_view AttrNumberText::floatview(float v)
{
    if (std::isfinite(v)) {
        char text[48];
        auto r = std::to_chars(text, text + sizeof text, double(v), std::chars_format::fixed, 6);
        if (r.ec == std::errc()) return keep(std::string_view(text, size_t(r.ptr - text)));
    }
    return keep(floattostr(v));
}

std::string_view AttrNumberText::keep(std::string_view text)
{
    if (text.size() > sizeof buf_ - used_) throw std::length_error("too many number texts");
    char *p = buf_ + used_;
    text.copy(p, text.size());
    used_ += text.size();
    return std::string_view(p, text.size());
}
