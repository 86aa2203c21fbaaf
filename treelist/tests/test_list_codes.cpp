// Reading the formatting codes of list cell texts, without a display.
#include "ListCodes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{

// One letter per token, so that a whole text reads as a short string:
// g<bytes> glyph, ? invalid byte, @ at sign, B/C/F/S<n> with number ('!' when out of range),
// b i t r s u for the switches.
std::string tokens(const char *text)
{
    ListCodeReader reader(text);
    std::string out;
    for (int guard = 0; guard < 1000; guard++) {
        ListCodeToken t = reader.next();
        switch (t.kind) {
        case ListCodeToken::End:
            return out;
        case ListCodeToken::Glyph:
            out += t.length == 1 ? std::string(t.text, 1) : "<" + std::string(t.text, size_t(t.length)) + ">";
            break;
        case ListCodeToken::Invalid:
            out += "?";
            break;
        case ListCodeToken::At:
            out += "{@}";
            break;
        case ListCodeToken::Fill:
        case ListCodeToken::Colour:
        case ListCodeToken::Face:
        case ListCodeToken::Size: {
            const char *names = "BCFS";
            out += "{";
            out += names[t.kind - ListCodeToken::Fill];
            out += t.inrange ? std::to_string(t.number) : "!";
            out += "}";
            break;
        }
        case ListCodeToken::Bold:
            out += "{b}";
            break;
        case ListCodeToken::Italic:
            out += "{i}";
            break;
        case ListCodeToken::Fixed:
            out += "{t}";
            break;
        case ListCodeToken::Reset:
            out += "{r}";
            break;
        case ListCodeToken::Strike:
            out += "{s}";
            break;
        case ListCodeToken::Underline:
            out += "{u}";
            break;
        }
    }
    return out + "(no end)";
}

struct Case {
    const char *text;
    const char *expected;
};

TEST(ListCodes, ReadsCodesAndText)
{
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"@@b", "{@}b"}, // the doubled at sign does not start a bold code
        {"end@", "end"}, // a trailing at sign is dropped
        {"@", ""},
        {"@x1", "x1"}, // unknown letter: only the at sign goes
        {"@@@b", "{@}{b}"},
        {"@zb", "zb"},
        {"@@@", "{@}"},
        {"@b@i@t@r@s@u", "{b}{i}{t}{r}{s}{u}"},
        {"@t@b ", "{t}{b} "},
        {"@iQ->A", "{i}Q->A"},
        {"@S18@b%s:@r@S18 7", "{S18}{b}%s:{r}{S18} 7"},
        {"@C255x", "{C255}x"},
        {"@B12x", "{B12}x"},
        {"@F3", "{F3}"},
        {"@S", "{S0}"}, // no digits: 0
        {"@Sx", "{S0}x"},
        {"@S 12", "{S12} 12"}, // skipped blanks are read, but stay in the text
        {"@S-5a", "{S-5}-5a"}, // so does a sign with the digits after it
        {"@S+7", "{S7}+7"},
        {"@C-16777216", "{C-16777216}-16777216"},
        {"@C2147483647z", "{C2147483647}z"},
        {"@C2147483648z", "{C!}z"}, // one past the signed 32-bit range
        {"@S99999999999999999999999999999999z", "{S!}z"},
        {"@C-2147483648z", "{C-2147483648}-2147483648z"},
        {"@bB", "{b}B"}, // codes are case-sensitive
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokens(c.text), c.expected) << "text: " << c.text;
}

TEST(ListCodes, ReadsUtf8WholeAndBadBytesOneByOne)
{
    const Case cases[] = {
        {"\xC3\xA9", "<\xC3\xA9>"},                 // two bytes
        {"\xE2\x82\xAC!", "<\xE2\x82\xAC>!"},       // three bytes
        {"\xF0\x9F\x98\x80", "<\xF0\x9F\x98\x80>"}, // four bytes
        {"\xF0\xA0\x80\x8Bx", "<\xF0\xA0\x80\x8B>x"},
        {"\xF0\x8F\xBF\xBF", "????"},      // overlong four-byte form
        {"\xF4\x90\x80\x80", "????"},      // beyond U+10FFFF
        {"\xF0\x9F\x98", "???"},           // four bytes cut off
        {"\xF8\x88\x80\x80\x80", "?????"}, // five bytes
        {"\x80", "?"},                     // lone continuation byte
        {"a\xC3", "a?"},                   // cut off by the end of the text
        {"\xE2\x82", "??"},
        {"\xE2\x82@b", "??{b}"}, // a code right after a cut-off character
        {"\xC3(", "?("},         // bad continuation byte
        {"\xC0\xAF", "??"},      // overlong form
        {"\xED\xA0\x80", "???"}, // surrogate half
        {"\xFF\xFE", "??"},
        {"@\xC3\xA9", "<\xC3\xA9>"}, // at sign before a multi-byte character
    };
    for (const Case &c : cases)
        EXPECT_EQ(tokens(c.text), c.expected) << "text: " << c.text;
}

// Random bytes, codes among them: the reader ends within one token per byte and every character it
// hands out lies inside the text.
TEST(ListCodes, RandomBytesStayInsideTheText)
{
    std::mt19937 gen(11);
    const char pick[] = "@@@BCFSbitrsu 0123456789+-\xc3\xa9\xe2\x82\xac\xf0\x80\xff";
    for (int round = 0; round < 2000; round++) {
        std::string text(size_t(gen() % 40), ' ');
        for (char &c : text)
            c = gen() % 3 ? pick[gen() % (sizeof pick - 1)] : char(1 + gen() % 255);
        ListCodeReader reader(text.c_str());
        const char *begin = text.c_str(), *end = begin + text.size();
        size_t tokens = 0;
        for (ListCodeToken t = reader.next(); t.kind != ListCodeToken::End; t = reader.next()) {
            ASSERT_LE(++tokens, text.size());
            if (t.kind == ListCodeToken::Glyph || t.kind == ListCodeToken::Invalid) {
                ASSERT_GE(t.text, begin);
                ASSERT_LE(t.text + t.length, end);
            }
        }
    }
}

TEST(ListCodes, NullTextReadsAsEmpty)
{
    ListCodeReader reader(nullptr);
    EXPECT_EQ(reader.next().kind, ListCodeToken::End);
}

TEST(ListCodes, Utf8LengthFollowsTheLeadByte)
{
    const struct {
        unsigned char lead;
        int length;
    } cases[] = {{0x41, 1}, {0x7F, 1}, {0x80, 0}, {0xBF, 0}, {0xC2, 2}, {0xE0, 3},
                 {0xF0, 4}, {0xF8, 5}, {0xFC, 6}, {0xFE, 0}, {0xFF, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(ListCodeReader::utf8length(c.lead), c.length) << int(c.lead);
}

} // namespace
