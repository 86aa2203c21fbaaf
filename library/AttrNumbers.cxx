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

// A number as the library writes it ("-12.500000"): for these from_chars gives what strtod gives,
// without strtod's locale and special forms. Anything else goes to strtod.
bool plaindecimal(std::string_view text)
{
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    if (i >= text.size() || text[i] < '0' || text[i] > '9' || text.size() > 40) return false;
    bool point = false;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !point)
            point = true;
        else if (c < '0' || c > '9')
            return false;
    }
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
    if (!plaindecimal(text) ||
        std::from_chars(text.data(), text.data() + text.size(), v).ptr != text.data() + text.size())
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
