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
// The leading number of text as a float; fallback when it is not finite as a float.
float attrfloat(std::string_view text, float fallback);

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
