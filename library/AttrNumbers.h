// Numbers of record attributes in the library file, read the way atoi/atol/atof read them (leading
// blanks skipped, the leading number used, anything else 0) but never out of the field's range:
// a damaged or hostile file must not leave a value that overflows later arithmetic.
#pragma once

#include <cstdint>
#include <string_view>

// The leading integer of text, limited to lo .. hi; 0 (limited too) when text does not start
// with a number.
int32_t attrint(std::string_view text, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX);
// The same for a 64-bit field (times).
int64_t attrint64(std::string_view text, int64_t lo, int64_t hi);
// Both read millions of numbers from a library file, nearly all as the library writes them:
// digits alone, too few to need saturating. Those are read here, in line; the rest by the above.
[[gnu::always_inline]] inline int64_t attrdigits(std::string_view text, int64_t lo, int64_t hi)
{
    if (text.empty() || text.size() > 17 || unsigned(text[0]) - '0' > 9) return attrint64(text, lo, hi);
    long long v = 0;
    for (char c : text) {
        unsigned digit = unsigned(c) - '0';
        if (digit > 9) break;
        v = v * 10 + digit;
    }
    return v < lo ? lo : v > hi ? hi : v;
}
// The leading number of text as a float; fallback when it is not finite as a float.
float attrfloat(std::string_view text, float fallback);
// The same, with what the library writes ("2.500000": digits, a point, digits, the digits as an
// integer below 2^53) read in line: that integer divided by a power of ten, both exact as doubles,
// rounds correctly in the one division, to the double strtod gives.
[[gnu::always_inline]] inline float attrdecimal(std::string_view text, float fallback)
{
    static constexpr double POWERS[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
    const char *p = text.data(), *const end = p + text.size();
    uint64_t mantissa = 0;
    unsigned digit;
    while (p < end && (digit = unsigned(*p) - '0') <= 9) {
        mantissa = mantissa * 10 + digit;
        ++p;
    }
    size_t whole = size_t(p - text.data());
    if (whole == 0 || whole > 6 || p == end || *p != '.') return attrfloat(text, fallback);
    const char *fraction = ++p;
    while (p < end && (digit = unsigned(*p) - '0') <= 9) {
        mantissa = mantissa * 10 + digit;
        ++p;
    }
    // At most 6 + 12 digits: the mantissa stays below 10^18, exact enough to compare with 2^53.
    size_t decimals = size_t(p - fraction);
    if (p != end || decimals > 12 || mantissa >= (uint64_t(1) << 53)) return attrfloat(text, fallback);
    return float(double(mantissa) / POWERS[decimals]);
}

// The texts inttostr / longtostr / floattostr give for a number, built in place for writing
// records: a library of many cards adds millions of such attributes. Every text stays valid while
// the object lives, so a record's attributes can be added in one go; an object holds up to
// kNumbers texts.
class AttrNumberText
{
  public:
    static constexpr int kNumbers = 16;
    std::string_view intview(long v);
    std::string_view floatview(float v);

  private:
    std::string_view keep(std::string_view text);

    // The longest text is a float's: 39 digits, a sign and six decimals.
    char buf_[kNumbers * 48];
    size_t used_ = 0;
};
