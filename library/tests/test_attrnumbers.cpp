/*
 * Pins how attribute text becomes numbers: leading blanks and trailing letters are tolerated,
 * integers beyond the limits are clamped to the nearer one, and floats that are not finite give
 * the fallback.
 */
#include <gtest/gtest.h>

#include <climits>

#include "AttrNumbers.h"

TEST(AttrNumbers, IntegersReadLikeAtoiWithinRange)
{
    struct Case {
        const char *text;
        int32_t value;
    } cases[] = {
        {"7", 7},
        {" 7z", 7},
        {"\t\n-12", -12},
        {"+5", 5},
        {"x", 0},
        {"", 0},
        {"- 3", 0},
        {"0x10", 0},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"2147483648", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"-99999999999999999999999", INT32_MIN},
    };
    for (const Case &c : cases)
        EXPECT_EQ(attrint(c.text), c.value) << c.text;
    EXPECT_EQ(attrint("500", 0, 100), 100);
    EXPECT_EQ(attrint("-5", 0, 100), 0);
}

TEST(AttrNumbers, FloatsReadLikeAtofOrFallBack)
{
    EXPECT_EQ(attrfloat("2.200000", 9.0f), 2.2f);
    EXPECT_EQ(attrfloat(" 2.5x", 9.0f), 2.5f);
    EXPECT_EQ(attrfloat("x", 9.0f), 0.0f);
    EXPECT_EQ(attrfloat("nan", 9.0f), 9.0f);
    EXPECT_EQ(attrfloat("-inf", 9.0f), 9.0f);
    EXPECT_EQ(attrfloat("1e39", 9.0f), 9.0f);
    // A hundred ones are about 1.1e99, too big for a float, but the exponent brings the value back
    // to 1.11, so no fallback.
    EXPECT_EQ(attrfloat(std::string(100, '1') + "e-99", 9.0f), 1.11111111e0f);
}
