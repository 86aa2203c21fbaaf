/*
 * Checks how stored card markup is turned into plain text, scanned, built from HTML and searched
 * for media names, mostly with tables of input and expected output. The round trip over code
 * points writes each character with appendcardunicode() and reads it back with plaintext(), so the
 * two have to agree on the number form. The scanning helpers take a begin and an end pointer and
 * are tried on words that stop right at the end. The media calls pair names with files by
 * position, so a list for replacemedia() has to keep the order collectmedia() gave.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CardScan.h"
#include "Item.h"

TEST(CardText, PlainText)
{
    struct Case {
        const char *text;
        const char *list;
        const char *lines;
    } cases[] = {
        {"{\\rtf1\\ansi Hello\\par World}", "Hello / World", "Hello\nWorld"},
        {"{\\rtf1\\ansi \\par Hello}", "Hello", "Hello"},
        {"\\u1088?\\u1080?", "\xD1\x80\xD0\xB8", "\xD1\x80\xD0\xB8"},
        {"\\u-32767?", "\xEF\xBF\xBF", "\xEF\xBF\xBF"},
        {"\\u0?", "\xE8\x80\x80", "\xE8\x80\x80"},                        // U+8000
        {"\\u-95744?", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},           // U+1F600
        {"\\u-22589?\\u-24064?", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"}, // U+1F600 as two halves
        {"\\u-22589?x\\u-24064?", "?x?", "?x?"},                          // halves alone
        {"\\u-2000000?", "\xEF\xBF\xBD", "\xEF\xBF\xBD"},                 // beyond U+10FFFF
        {"\\col#FF0000 \\u233?", "\xC3\xA9", "\xC3\xA9"},
        // a colour change right after another colour, a brace or a paragraph after a colour
        {"{\\rtf1\\ansi \\col#000000 \\col#1F4E9A der Hund}", "der Hund", "der Hund"},
        {"\\col#000000 {\\pict \\file \"a.png\"}", "@iimg@r \"a.png\" ", " img: \"a.png\" "},
        {"a\\col#000000 \\par b", "a / b", "a\nb"},
        {"a\\{b\\}c", "a{b}c", "a{b}c"},
        {"D:\\\\ dir", "D:\\dir", "D:\\dir"},
        // the word's own blank ends it; a second blank is the user's space
        {"\\b1  x", " x", " x"},
        {"\\b1 \\par\r\nx", "x", "x"},
        {"a\\ul1 b", "ab", "ab"},
        {"{\\pict \\file \"Imgs\\\\p.jpg\"} x", "@iimg@r \"Imgs\\\\p.jpg\"  x", " img: \"Imgs\\\\p.jpg\"  x"},
        {"{\\sound \\file \"s.wav\"}", "@isnd@r \"s.wav\" ", " snd: \"s.wav\" "},
        {"{\\pict \\file \"unterminated", "@iimg@r \"unterminated\" ", " img: \"unterminated\" "},
        {"\\col#FF00", "", ""},
        {"x\\u233", "x\xC3\xA9", "x\xC3\xA9"},
        // the number is read past blanks and a '+' and passed with them, then one byte more
        {"\\u 65?", "A", "A"},
        {"\\u+65?", "A", "A"},
        {"\\u\t 66?x", "Bx", "Bx"},
        {"\\u 65536?", "\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
        {"\\u-5-5?", "\xE8\x80\x85", "\xE8\x80\x85"},
        {"\\u +x", "+x", "+x"},
        {"\\u+-5?", "-5?", "-5?"},
        {"\\u65 ?", "A?", "A?"},
        {"x\\", "x", "x"},
        {"caf\xC3\xA9", "caf\xC3\xA9", "caf\xC3\xA9"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(sItem::plaintext(c.text, 1), c.list) << c.text;
        EXPECT_EQ(sItem::plaintext(c.text, 0), c.lines) << c.text;
    }
}

TEST(CardText, EveryCodePointSurvives)
{
    // Written the way the card editor writes characters from 128 on.
    for (long code :
         {128L, 233L, 0x7FFFL, 0x8000L, 0x8001L, 0xFFFDL, 0xFFFFL, 0x10000L, 0x1F600L, 0x10FFFFL}) {
        std::string text;
        appendcardunicode(text, code);
        std::string plain = sItem::plaintext(text, 1);
        // Decode the UTF-8 again.
        unsigned char b0 = static_cast<unsigned char>(plain[0]);
        // The lead byte gives the length, and 0x7F >> len keeps its payload bits. For U+00E9 the
        // bytes are C3 A9: len is 2, C3 & 1F is 3, and 3 shifted by six bits plus 29 hex is E9.
        int len = b0 < 0x80 ? 1 : b0 < 0xE0 ? 2 : b0 < 0xF0 ? 3 : 4;
        // Fatal on purpose, because the loop below indexes plain up to len - 1.
        ASSERT_EQ(int(plain.size()), len) << code;
        long decoded = len == 1 ? b0 : b0 & (0x7F >> len);
        for (int i = 1; i < len; ++i)
            decoded = (decoded << 6) | (plain[size_t(i)] & 0x3F);
        EXPECT_EQ(decoded, code);
    }
}

TEST(CardText, ControlWordScanning)
{
    std::string t = "\\fs-20  x";
    // The word is six bytes with its minus sign and digits, and its one closing blank makes seven;
    // the second blank stays as text.
    EXPECT_EQ(sItem::skipcontrolword(t.data(), t.data() + t.size()) - t.data(), 7);
    std::string e = "\\\\";
    EXPECT_EQ(sItem::escapedchar(e.data(), e.data() + 2), '\\');
    EXPECT_EQ(sItem::iscontrolword(e.data(), e.data() + 2), 0);
    std::string b = "\\b";
    EXPECT_EQ(sItem::escapedchar(b.data(), b.data() + 2), 0);
    EXPECT_EQ(sItem::iscontrolword(b.data(), b.data() + 2), 1);
    // The prefix is longer than the text, so the answer is no and the comparison has to stop at
    // the end pointer.
    EXPECT_EQ(sItem::startswith(b.data(), b.data() + 2, "\\bx"), 0);
}

TEST(CardText, HtmlToCardText)
{
    // The wrapper is written even for empty input. Tag names match by case: "<p>" becomes a
    // paragraph while "<P>" stays as text.
    struct Case {
        const char *html;
        const char *rtf;
    } cases[] = {
        {"a<br>b", "{\\rtf1 \\ansi a\\par b}"},
        {"", "{\\rtf1 \\ansi }"},
        {"<P>x</p>", "{\\rtf1 \\ansi <P>x</p>}"},
        {"<p>x", "{\\rtf1 \\ansi \\par x}"},
        {"<img src=\"p.jpg\" width=3>t", "{\\rtf1 \\ansi {\\pict \\file \"p.jpg\"} t}"},
        {"<img src=\"p.jpg", "{\\rtf1 \\ansi {\\pict \\file \"p.jpg}"},
        {"<img src=\"p.jpg\"", "{\\rtf1 \\ansi {\\pict \\file \"p.jpg\"} }"},
        {"<center>c</center>", "{\\rtf1 \\ansi \\qc c\\ql }"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sItem::htmltortf(c.html), c.rtf) << c.html;
}

TEST(CardText, MediaNamesCollectedAndReplaced)
{
    const std::string text = "{\\pict \\file \"Imgs\\\\a.jpg\"} x {\\sound \\file \"Sounds\\\\b.wav\"} "
                             "{\\pict \\file \"Imgs\\\\a.jpg\"}";
    std::vector<std::string> names;
    // Names come back in text order, with repeats kept and backslashes still doubled, so the n-th
    // name belongs to the n-th media group.
    sItem::collectmedia(text, names);
    EXPECT_EQ(names, (std::vector<std::string>{"Imgs\\\\a.jpg", "Sounds\\\\b.wav", "Imgs\\\\a.jpg"}));

    EXPECT_EQ(sItem::replacemedia(text, {}), text);
    // With fewer names than media groups, the groups left over keep their old names.
    EXPECT_EQ(
        sItem::replacemedia(text, {"N1"}),
        "{\\pict \\file \"N1\"} x {\\sound \\file \"Sounds\\\\b.wav\"} {\\pict \\file \"Imgs\\\\a.jpg\"}");

    std::vector<std::string> tail;
    sItem::collectmedia("{\\pict \\file \"open", tail);
    EXPECT_EQ(tail, std::vector<std::string>{"open"});
    // An unterminated name runs to the end of the text; replacing it adds the closing quote but no
    // brace.
    EXPECT_EQ(sItem::replacemedia("{\\pict \\file \"open", {"new"}), "{\\pict \\file \"new\"");

    sItem card;
    card.settexts("{\\pict \\file \"q.jpg\"}", "{\\sound \\file \"a.mp3\"}");
    // After the toggle itema is the question, so the question list is read from itema and written
    // back to it.
    card.toggleside();
    std::vector<std::string> q, a;
    card.medialist(q, a);
    EXPECT_EQ(q, std::vector<std::string>{"a.mp3"});
    EXPECT_EQ(a, std::vector<std::string>{"q.jpg"});
    card.setmedialist({"x.mp3"}, {"y.jpg"});
    EXPECT_EQ(card.itema, "{\\sound \\file \"x.mp3\"}");
    EXPECT_EQ(card.itemq, "{\\pict \\file \"y.jpg\"}");
}
