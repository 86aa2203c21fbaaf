/*
 * Converts with a hand-written digit loop, std::from_chars and std::to_chars, none of which
 * consults the locale.
 */
#include "settings/SettingNumbers.h"

#include <charconv>
#include <limits>

namespace
{

const char *skipblanks(const char *p, const char *end)
{
    while (p < end && (*p == ' ' || (*p >= '\t' && *p <= '\r')))
        ++p;
    return p;
}

} // namespace

int32_t settingint(const std::string &text)
{
    const char *p = skipblanks(text.data(), text.data() + text.size());
    const char *end = text.data() + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    int64_t v = 0;
    // One past the int32 maximum, which is also the magnitude of the minimum. Once v reaches it
    // the loop stops growing v, so long digit strings cannot overflow: "2147483648" gives
    // 2147483647, and with a minus sign -2147483648.
    const int64_t cap = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    for (; p < end && *p >= '0' && *p <= '9'; ++p)
        v = v < cap ? v * 10 + (*p - '0') : cap;
    if (negative) return int32_t(v >= cap ? std::numeric_limits<int32_t>::min() : -v);
    return int32_t(v >= cap ? std::numeric_limits<int32_t>::max() : v);
}

double settingdouble(const std::string &text)
{
    const char *end = text.data() + text.size();
    const char *p = skipblanks(text.data(), end);
    // std::from_chars accepts a minus sign but no plus, so "+0.5" would otherwise read as 0.0.
    if (p < end && *p == '+') ++p;
    double v = 0.0;
    auto r = std::from_chars(p, end, v);
    // A number out of range, such as "1e999", also gives 0.0.
    return r.ec == std::errc() ? v : 0.0;
}

std::string settingdoubletext(double v)
{
    char buf[400]; // the longest fixed form of a double with six decimals fits
    auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}
