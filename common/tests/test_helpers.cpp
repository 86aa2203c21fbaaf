/*
 * Pins down the small text helpers: numbers to text, widening, trimming, splitting, searching and
 * comparing. Most tests walk a table and compare whole results. Lists and strings that a helper
 * fills often start with old content, so a helper that appended instead of replacing would fail.
 * Strings with a null byte inside are built with an explicit length, because a plain literal would
 * end at that byte.
 */
#include "common/helpers.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

TEST(Helpers, NumbersWithDefaultAndGivenFormats)
{
    EXPECT_EQ(inttostr(-7), "-7");
    EXPECT_EQ(inttostr(5, "%03d"), "005");
    EXPECT_EQ(floattostr(2.5f, ""), "2.500000");
    EXPECT_EQ(doubletostr(0.85, ""), "0.850000");
    EXPECT_EQ(bytetostr(200), "200");
    EXPECT_EQ(chartostr('A'), "A");
    EXPECT_EQ(uinttostr(4294967295u), "4294967295");
    EXPECT_EQ(longtostr(-1234567890123L), "-1234567890123");
    EXPECT_EQ(ulongtostr(7ul), "7");
    EXPECT_EQ(ptrtostr(nullptr, "%p").empty(), false);
    // An over-long result is cut at the buffer instead of overflowing it.
    std::string longfmt = "%01500d";
    // The format asks for 1500 digits padded with zeros, and 1007 characters of them remain.
    EXPECT_EQ(inttostr(1, longfmt.c_str()).size(), 1007u);
}

TEST(Helpers, DefaultFormatsGiveExactlyThePrintfText)
{
    // The defaults do not go through printf; their text must still be printf's, digit for digit.
    const float floats[] = {0.0f,          -0.0f,          2.5f,       0.85f,       1.3f,
                            2.36f,         0.0000005f,     0.0000015f, 123456.789f, -1.0e-7f,
                            3.4028235e38f, -3.4028235e38f, 1.0e20f};
    for (float v : floats) {
        char buf[512];
        // The longest row, -3.4028235e38, needs a sign, 39 digits, a point and 6 decimals, 47
        // characters, so the buffer has ample room.
        std::snprintf(buf, sizeof buf, "%f", double(v));
        EXPECT_EQ(floattostr(v), buf) << v;
    }
    // The two lowest values are written as a subtraction because the literal without its sign
    // would not fit the type.
    const long longs[] = {
        0, -1, 2147483647L, -2147483647L - 1, 9223372036854775807L, -9223372036854775807L - 1};
    for (long v : longs) {
        EXPECT_EQ(longtostr(v), std::to_string(v));
        // inttostr is tried only where the value fits in an int; the cast would change the others.
        if (v >= INT32_MIN && v <= INT32_MAX) {
            EXPECT_EQ(inttostr(int(v)), std::to_string(v));
        }
    }
    // The sign of a NaN isn't fixed, so printed text such as "nan" and "-nan" both pass.
    EXPECT_EQ(floattostr(std::nanf(""))[0] == 'n' || floattostr(std::nanf(""))[0] == '-', true);
}

TEST(Helpers, WideConversionsKeepSignedBytes)
{
    std::string s("a\xE9", 2);
    std::u16string w = strtowstr(s);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0], u'a');
    // As a signed byte 0xE9 is -23, and 65536 - 23 = 65513. The way back keeps the low byte of
    // 0xFFE9, which is 0xE9 again.
    EXPECT_EQ(int(w[1]), 65513); // 0xE9 as signed 8-bit, widened
    EXPECT_EQ(wstrtostr(w), s);
    EXPECT_EQ(cstrlen("abc"), 3);
}

TEST(Helpers, Trimming)
{
    // A null byte is not white space, so "a " followed by one keeps its blank.
    struct Case {
        std::string in, right, left;
    } cases[] = {
        {"ab \r\n", "ab", "ab \r\n"},
        {"   ", "", ""},
        {" \tab ", " \tab", "ab "},
        {std::string("a \0", 3), std::string("a \0", 3), std::string("a \0", 3)},
        {"", "", ""},
    };
    for (const Case &c : cases) {
        std::string r = c.in, l = c.in;
        rtrim(r);
        ltrim(l);
        EXPECT_EQ(r, c.right) << c.in;
        EXPECT_EQ(l, c.left) << c.in;
    }
    // The C versions change the text in place and so need writable arrays, not literals. As an
    // array can't be pointed elsewhere, ltrimc has to move the text to its front.
    char buf[] = "ab \t";
    rtrimc(buf);
    EXPECT_STREQ(buf, "ab");
    char lbuf[] = " \tab ";
    ltrimc(lbuf);
    EXPECT_STREQ(lbuf, "ab ");

    // A single character is kept: droplast shortens only texts of two or more.
    for (auto [in, out] : {std::pair<std::string, std::string>{"ab", "a"}, {"a", "a"}, {"", ""}}) {
        droplast(in);
        EXPECT_EQ(in, out);
    }
}

TEST(Helpers, SplitDropsEmptyPiecesAndClearsList)
{
    // For split a null byte is an ordinary character, so the first piece of the last row is three
    // bytes long.
    struct Case {
        std::string text;
        strlist want;
    } cases[] = {
        {",a,,b,", {"a", "b"}},
        {"", {}},
        {",,,", {}},
        {std::string("x\0y,z", 5), {std::string("x\0y", 3), "z"}},
    };
    for (const Case &c : cases) {
        strlist out{"old"};
        split(c.text, out, ',');
        EXPECT_EQ(out, c.want);
    }
    strlist out{"old"};
    splitc("a,b", out, ',');
    EXPECT_EQ(out, (strlist{"a", "b"}));
    splitany("a b;c", out, " ;");
    EXPECT_EQ(out, (strlist{"a", "b", "c"}));
    splitany("a b", out, "");
    EXPECT_EQ(out, (strlist{"a b"}));
    splitany("", out, " ");
    EXPECT_TRUE(out.empty());
    // Unlike split, splitanystr stops at the null byte, and "c d" behind it is lost.
    splitanystr(std::string("a b\0c d", 7), out, " ");
    EXPECT_EQ(out, (strlist{"a", "b"}));
    EXPECT_FALSE(isoneof('a', ""));
    EXPECT_TRUE(isoneof(';', " ;"));
}

TEST(Helpers, Tokenize)
{
    // With the last argument 1 the delimiters stay in the pieces. A second opener starts the piece
    // anew, so "((ab)" keeps one bracket. A piece still open at the end of the text counts. A
    // closer without an opener, or an empty pair, gives a piece only when delimiters are kept.
    struct Case {
        const char *text;
        strlist plain, kept;
    } cases[] = {
        {"x(ab)y(cd)", {"ab", "cd"}, {"(ab)", "(cd)"}},
        {"((ab)", {"ab"}, {"(ab)"}},
        {"(ab", {"ab"}, {"(ab"}},
        {"a)b", {}, {")"}},
        {"()", {}, {"()"}},
    };
    for (const Case &c : cases) {
        strlist out{"old"};
        tokenize(c.text, out, "(", ")", 0);
        EXPECT_EQ(out, c.plain) << c.text;
        tokenize(c.text, out, "(", ")", 1);
        EXPECT_EQ(out, c.kept) << c.text;
    }
    strlist out;
    // When one character is both opener and closer, a single bar is kept twice in one piece.
    tokenize("a|b", out, "|", "|", 1);
    EXPECT_EQ(out, (strlist{"||"}));
}

TEST(Helpers, Stristr)
{
    const char *hay = "Hello World";
    // The result points into the searched text and is no copy, so it lives only as long as that
    // text does.
    EXPECT_EQ(stristr(hay, "WORLD"), hay + 6);
    EXPECT_EQ(stristr(hay, ""), hay);
    EXPECT_EQ(stristr(hay, "xyz"), nullptr);
    EXPECT_EQ(stristr("caf\xC3\xA9", "\xC3\x89"), nullptr); // bytes above 127 match only themselves
    const char *h2 = "caf\xC3\xA9";
    EXPECT_EQ(stristr(h2, "\xC3\xA9"), h2 + 3);
}

TEST(Helpers, Revcompare)
{
    // The bytes carry no terminator, hence the length. They are read from the end, as "cba", and
    // the rows are true where the text sorts no later than that: "bba" and "acba" pass, "dba" and
    // "xcba" do not.
    const unsigned char abc[] = {'a', 'b', 'c'};
    struct Case {
        const char *text;
        bool want;
    } cases[] = {{"cba", true}, {"bba", true}, {"dba", false}, {"acba", true}, {"xcba", false}};
    for (const Case &c : cases)
        EXPECT_EQ(revcompare(abc, 3, c.text), c.want) << c.text;
    EXPECT_FALSE(revcompare(abc, 0, "a"));
    EXPECT_FALSE(revcompare(abc, 3, ""));
}

TEST(Helpers, TripleAndPanelColor)
{
    sTriple t = mktriple(1, 2, 3);
    EXPECT_EQ(t.a, 1);
    EXPECT_EQ(t.b, 2);
    EXPECT_EQ(t.c, 3);
    EXPECT_EQ(panelcolor(), 0xF3F3F300u);
}
