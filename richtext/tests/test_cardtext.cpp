// Card text: the exact written form, the reader's handling of every listed case, and the properties
// that must hold for any input.
#include "library/CardScan.h"
#include "richtext/Fl_RT_Clipboard.h"
#include "rt_test_support.h"
#include "testsupport/XmlText.h"

#include <FL/fl_utf8.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{

struct CardText : ::testing::Test {
    FixedMetricsScope metrics;
    Fl_RT_Engine e;
    CardText() { e.layoutwidth(1 << 20); } // no soft line breaks in the plain text
    int read(const std::string &t) { return e.readrtf(t.data(), t.size(), nullptr, 0); }
    std::string text() { return describe(e).empty() ? "" : plain(); }
    std::string plain() { return e.plaintext(0); }
    Fl_RT_Char *charat(int par, int obj)
    {
        Fl_RT_Obj *o = *std::next((*e.paragraph(par))->begin(), obj);
        return isrtchar(o) ? static_cast<Fl_RT_Char *>(o) : nullptr;
    }
};

// The written form of a two-paragraph document with styles, a picture and a character beyond ASCII.
TEST_F(CardText, GoldenTextIsWrittenByteForByte)
{
    e.imagedir("/home/u/Tessarin/user000/");
    e.charstyle().setsize(12);
    for (const char *c = "Hi "; *c; c++)
        e.insertchar(*c, 0, 0);
    e.charstyle().setbold(1);
    for (const char *c = "there"; *c; c++)
        e.insertchar(*c, 0, 0);
    e.newparagraph(0);
    (*e.caret().par)->alignment = 2;
    ASSERT_NE(e.insertimage(nullptr, "Imgs\\cat.jpg", 1, 0), nullptr);
    // beside the picture the letters start in the base format: the size is picked again
    e.charstyle().setsize(12);
    e.charstyle().setbold(0);
    e.insertchar(233, 0, 0);

    const char *golden = "{\\rtf1\\ansi \\par \\ql \\fs24 \\f0 \\col#000000 Hi \\b1 there\\par \\qc "
                         "{\\pict \\file \"Imgs\\cat.jpg\"}\\b0 \\u233?}";
    EXPECT_STREQ(e.writertf(), golden);

    Fl_RT_Engine back;
    back.imagedir("/home/u/Tessarin/user000/");
    ASSERT_EQ(back.readrtf(golden, nullptr, 0), 0);
    EXPECT_EQ(dump(describe(back)), dump(describe(e)));
    EXPECT_STREQ(back.writertf(), golden);
}

struct ReadCase {
    const char *name;
    std::string text;
    int result;
    std::string plain; // the document as plain text afterwards
};

// By name: printed byte for byte, the padding of the case would be read uninitialised.
void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ReadTable : public CardText, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(ReadTable, ReadsAsListed)
{
    const ReadCase &c = GetParam();
    EXPECT_EQ(read(c.text), c.result);
    EXPECT_EQ(plain(), c.plain);
}

std::string u8(unsigned code)
{
    char buf[8];
    return std::string(buf, size_t(rtutf8(int(code), buf)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTable,
    ::testing::Values(
        ReadCase{"Empty", "{\\rtf1\\ansi }", 0, "\n"}, ReadCase{"Bare", "{\\rtf1}", 0, "\n"},
        ReadCase{"NoText", "", 9, "\n"}, ReadCase{"NoBrace", "hello", 9, "\n"},
        ReadCase{"NoRtf", "{hello}", 9, "\n"}, ReadCase{"LeadingBytes", "abc {\\rtf1 x}", 0, "x"},
        ReadCase{"AfterOuterGroup", "{\\rtf1 x}yz", 0, "x"},
        ReadCase{"Unbalanced", "{\\rtf1 a{\\b b{c", 0, "abc"},
        ReadCase{"EscapedBraces", "{\\rtf1 \\{\\}}", 0, "{}"},
        ReadCase{"Backslash", "{\\rtf1 a\\\\ b}", 0, "a\\b"},
        ReadCase{"TwoBlanks", "{\\rtf1 \\b1  x}", 0, " x"},
        ReadCase{"U8000", "{\\rtf1 \\u0?}", 0, u8(0x8000)},
        ReadCase{"Eacute", "{\\rtf1 \\u233?}", 0, u8(233)},
        ReadCase{"Emoji", "{\\rtf1 \\u-95744?}", 0, u8(0x1F600)},
        // A character beyond U+FFFF as its two UTF-16 halves; a half alone is a question mark.
        ReadCase{"EmojiHalves", "{\\rtf1 \\u-22589?\\u-24064?}", 0, u8(0x1F600)},
        ReadCase{"HighHalfAlone", "{\\rtf1 \\u-22589?x}", 0, "?x"},
        ReadCase{"LowHalfAlone", "{\\rtf1 \\u-24064?x}", 0, "?x"},
        ReadCase{"HighHalfTwice", "{\\rtf1 \\u-22589?\\u-22589?\\u-24064?}", 0, "?" + u8(0x1F600)},
        ReadCase{"NotComplement", "{\\rtf1 \\u-3?}", 0, u8(0x8003)},
        ReadCase{"UEatsBrace", "{\\rtf1 \\u233}", 0, u8(233)},
        ReadCase{"UWithoutNumber", "{\\rtf1 a\\u b}", 0, "ab"},
        ReadCase{"ControlSymbol", "{\\rtf1 \\'e9}", 0, "'e9"},
        ReadCase{"UnknownWord", "{\\rtf1 a\\ulnone5 b\\fonttbl c}", 0, "abc"},
        ReadCase{"FontTable", "{\\rtf1 {\\fonttbl{\\f0 Arial;}}x}", 0, "x"},
        ReadCase{"StarGroup", "{\\rtf1 {\\*\\gen hidden}x}", 0, "x"},
        ReadCase{"FontAfterBrace", "{\\rtf1 {\\f1 gone}x}", 0, "x"},
        ReadCase{"Tilde", "{\\rtf1 a\\~b}", 0, "a b"}, ReadCase{"CarriageReturn", "{\\rtf1 a\r\nb}", 0, "ab"},
        ReadCase{"ParSplits", "{\\rtf1\\ansi \\par \\ql a\\par \\qc b}", 0, "a\n\nb"},
        ReadCase{"PlainPardList", "{\\rtf1 {\\plain a}\\pard\\list b}", 0, "ab"},
        ReadCase{"TrailingBackslash", std::string("{\\rtf1 a\\"), 0, "a"},
        ReadCase{"CutColour", "{\\rtf1 a\\col#f", 0, "a"}, ReadCase{"CutU", "{\\rtf1 a\\u", 0, "a"},
        ReadCase{"CutName", "{\\rtf1 a{\\pict \\file \"Imgs\\x", 0, "a"},
        ReadCase{"StrayClose", "{\\rtf1 a\\pict \\file \"x\"}}b}", 0, "a"},
        ReadCase{"Latin1Byte", "{\\rtf1 \xe9}", 0, u8(0xe9)},
        ReadCase{"Utf8Bytes", "{\\rtf1 \xc3\xa9}", 0, u8(0xe9)},
        ReadCase{"HugeNumber", "{\\rtf1 \\fs99999999999999999999 \\u99999999999999999999?x}", 0,
                 u8(0xfffffe & 0xffffff) + "x"}),
    [](const ::testing::TestParamInfo<ReadCase> &i) { return std::string(i.param.name); });

TEST_F(CardText, StylesFromControlWords)
{
    struct Case {
        const char *text;
        int size, bold;
        unsigned color;
    } cases[] = {
        {"{\\rtf1 \\fs9 x}", 5, 0, FL_BLACK},
        {"{\\rtf1 \\fs21 x}", 10, 0, FL_BLACK},
        {"{\\rtf1 \\fs600 x}", 255, 0, FL_BLACK},
        {"{\\rtf1 \\fs x}", 10, 0, FL_BLACK},
        {"{\\rtf1 \\b x}", 10, 1, FL_BLACK},
        {"{\\rtf1 \\b1 \\b0 x}", 10, 0, FL_BLACK},
        {"{\\rtf1 \\b-1 x}", 10, 1, FL_BLACK},
        {"{\\rtf1 \\col#ff8000 x}", 10, 0, fl_rgb_color(255, 128, 0)},
        {"{\\rtf1 \\col#FF8000 x}", 10, 0, fl_rgb_color(255, 128, 0)},
        {"{\\rtf1 \\col#000000 x}", 10, 0, FL_BLACK},
        {"{\\rtf1 \\col#zzf0f x}", 10, 0, fl_rgb_color(0, 240, 15)},
        {"{\\rtf1 {\\b x}}", 10, 1, FL_BLACK},
    };
    for (const Case &c : cases) {
        Fl_RT_Engine en;
        ASSERT_EQ(en.readrtf(c.text, nullptr, 0), 0) << c.text;
        Fl_RT_Char *x = static_cast<Fl_RT_Char *>(*(*en.firstparagraph())->begin());
        EXPECT_EQ(x->size(), c.size) << c.text;
        EXPECT_EQ(x->style() & 1, c.bold) << c.text;
        EXPECT_EQ(x->color(), c.color) << c.text;
    }
}

TEST_F(CardText, GroupRestoresStyleAndEmptyDocumentKeepsBaseFormat)
{
    e.charstyle().protosize(14);
    ASSERT_EQ(read("{\\rtf1 {\\b\\fs40 a}b}"), 0);
    EXPECT_EQ(charat(0, 0)->style(), 1);
    EXPECT_EQ(charat(0, 0)->size(), 20);
    EXPECT_EQ(charat(0, 1)->style(), 0);
    EXPECT_EQ(charat(0, 1)->size(), 14);

    Fl_RT_Engine empty;
    empty.charstyle().protosize(14);
    ASSERT_EQ(empty.readrtf("{\\rtf1}", nullptr, 0), 0);
    EXPECT_EQ((*empty.firstparagraph())->alignment, 0);
    EXPECT_EQ(empty.charstyle().size(), 14);
}

// Only the last paragraph is left out when it is empty; empty paragraphs before it keep their
// header, and with it their alignment and list. Read back, the text gives one paragraph fewer.
TEST_F(CardText, EmptyAndTrailingParagraphs)
{
    const std::string head = "{\\rtf1\\ansi \\par \\ql \\fs20 \\f0 \\col#000000 a";
    struct Case {
        const char *keys; // a letter types it, | is Enter, > a tab, c centres, n numbers the paragraph
        std::string written;
        int readback; // paragraphs after reading the text
    } cases[] = {
        {"", "{\\rtf1\\ansi }", 1},
        {"a", head + "}", 1},
        {"a|", head + "}", 1},
        {"a||", head + "\\par \\ql }", 2},
        {"a|||", head + "\\par \\ql \\par \\ql }", 3},
        {"a|>|", head + "\\par \\ql }", 2},
        {"a|c|", head + "\\par \\qc }", 2},
        {"a|cn|", head + "\\par \\qc \\enum1 }", 2},
        {"a|>", head + "\\par \\ql }", 2},
    };
    for (const Case &c : cases) {
        Fl_RT_Engine en;
        en.layoutwidth(1 << 20);
        for (const char *k = c.keys; *k; k++) {
            if (*k == '|')
                en.newparagraph(0);
            else if (*k == '>')
                en.tab(0, 0);
            else if (*k == 'c')
                en.parformat(0, 2);
            else if (*k == 'n')
                en.parformat(1, 2);
            else
                en.insertchar(*k, 0, 0);
        }
        const std::string w = en.writertf();
        EXPECT_EQ(w, c.written) << c.keys;
        Fl_RT_Engine back;
        ASSERT_EQ(back.readrtf(w.c_str(), nullptr, 0), 0);
        ASSERT_EQ(back.paragraphcount(), c.readback) << c.keys;
        DocDesc was = describe(en), got = describe(back);
        for (int i = 0; i < c.readback; i++) {
            EXPECT_EQ(got[i].align, was[i].align) << c.keys << " paragraph " << i;
            EXPECT_EQ(got[i].kind, was[i].kind) << c.keys << " paragraph " << i;
        }
    }
}

TEST_F(CardText, ParagraphHeadersAndLists)
{
    ASSERT_EQ(
        read("{\\rtf1\\ansi \\par \\qr a\\par \\qj \\bullet3 b\\par \\ql \\enum2 c\\par \\qc \\bullet d}"),
        0);
    DocDesc d = describe(e);
    ASSERT_EQ(d.size(), 4u);
    EXPECT_EQ(d[0].align, 1);
    EXPECT_EQ(d[1].align, 3);
    EXPECT_EQ(d[1].kind, 1);
    EXPECT_EQ(d[1].level, 3);
    EXPECT_EQ(d[2].kind, 2);
    EXPECT_EQ(d[2].level, 2);
    EXPECT_EQ(d[3].align, 2);
    EXPECT_EQ(d[3].kind, 0); // \bullet without a number changes nothing
}

// A list keeps the level its card text gives, however deep; the number's own range is the only
// bound, and a level that deep costs nothing more than any other.
TEST_F(CardText, ListLevelsAreKeptAndNumberedWithoutRecursion)
{
    struct Case {
        const char *word;
        int kind, level;
    } cases[] = {
        {"\\enum12 ", 2, 12},
        {"\\bullet12 ", 1, 12},
        {"\\enum999999999 ", 2, 999999999},
        {"\\enum99999999999 ", 2, 2147483646}, // held at the number's range
        {"\\enum2147483647 ", 0, 0},           // the number that stands for none
        {"\\enum-5 ", 2, 0},
        {"\\enum0 ", 2, 0},
    };
    for (const Case &c : cases) {
        const std::string text = std::string("{\\rtf1 \\par \\ql a\\par \\ql ") + c.word + "b}";
        Fl_RT_Engine en;
        ASSERT_EQ(en.readrtf(text.c_str(), nullptr, 0), 0) << c.word;
        DocDesc d = describe(en);
        ASSERT_EQ(d.size(), 2u) << c.word;
        EXPECT_EQ(d[1].kind, c.kind) << c.word;
        EXPECT_EQ(d[1].level, c.level) << c.word;
        if (c.level > 0) {
            // Written back with the same level, so a card's list survives being loaded and saved.
            char word[32];
            std::snprintf(word, sizeof word, "\\%s%d b}", c.kind == 1 ? "bullet" : "enum", c.level);
            EXPECT_NE(std::string(en.writertf()).find(word), std::string::npos) << en.writertf();
        }
    }
    ASSERT_EQ(read("{\\rtf1 \\par \\ql \\enum100000000 a\\par \\ql \\enum1 c\\par \\ql \\enum1 d}"), 0);
    EXPECT_EQ((*e.paragraph(0))->listlevel(), 100000000);
    EXPECT_EQ((*e.paragraph(1))->itemno(), 1);
    EXPECT_EQ((*e.paragraph(2))->itemno(), 2); // numbered right after reading
}

TEST_F(CardText, FirstWrittenCharacterCarriesFullFormatAfterTab)
{
    e.charstyle().setsize(12);
    e.insertchar(9, 0, 0);
    e.charstyle().setsize(20);
    e.charstyle().setbold(1);
    e.insertchar('x', 0, 0);
    e.charstyle().setsize(12);
    e.charstyle().setbold(0);
    e.insertchar(9, 0, 0);
    e.charstyle().setsize(20);
    e.insertchar('y', 0, 0);
    EXPECT_STREQ(e.writertf(), "{\\rtf1\\ansi \\par \\ql \\fs40 \\f0 \\col#000000 \\b1 x\\b0 y}");
}

TEST_F(CardText, MediaNamesCannotBreakTheText)
{
    // Names read from older texts may hold braces; both the reader and the group scan skip them.
    ASSERT_EQ(read("{\\rtf1 a{\\pict \\file \"Imgs\\x}y{.jpg\"}b{\\sound \\file \"S\\{\"}c}"), 0);
    DocDesc d = describe(e);
    ASSERT_EQ(d[0].objs.size(), 5u);
    EXPECT_EQ(d[0].objs[1].name, "Imgs\\x}y{.jpg");
    EXPECT_EQ(d[0].objs[3].name, "S\\{");
    EXPECT_EQ(plain(), "abc");
    // Written back, such names stay as they are, and the text reads back the same.
    std::string w = e.writertf();
    EXPECT_NE(w.find("\"Imgs\\x}y{.jpg\""), std::string::npos) << w;
    Fl_RT_Engine back;
    ASSERT_EQ(back.readrtf(w.data(), w.size(), nullptr, 0), 0);
    EXPECT_EQ(dump(describe(back)), dump(d));

    // The editor never puts an unsafe name into a document unless it can give the file a safe one.
    Fl_RT_Engine ed;
    EXPECT_EQ(ed.insertimage(nullptr, "/tmp/a\"b.jpg", 0, 0), nullptr);
    EXPECT_EQ(ed.insertsound(nullptr, "/tmp/caf\xc3\xa9.mp3", 0, 0), nullptr);
    setrtmediarenamer([](const std::string &, int) { return std::string("/tmp/img_ABCDEFGH.jpg"); });
    Fl_RT_Img *img = ed.insertimage(nullptr, "/tmp/a{b}.jpg", 0, 0);
    setrtmediarenamer(nullptr);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->file(), "/tmp/img_ABCDEFGH.jpg");
}

// Names of older or imported libraries may hold any byte but the quote: written back, each still
// names its file.
TEST_F(CardText, MediaNamesAreWrittenBackAsRead)
{
    e.imagedir("/u/");
    e.sounddir("/u/");
    for (std::string name : {"Imgs\\caf\xc3\xa9.jpg", "Imgs\\caf\xe9.jpg", "Imgs\\a{b}.jpg",
                             "Imgs\\tab\there.jpg", "Imgs\\\xe6\x97\xa5\xe6\x9c\xac.png"}) {
        for (const char *group : {"{\\pict \\file \"", "{\\sound \\file \""}) {
            std::string text = std::string("{\\rtf1\\ansi \\par \\ql ") + group + name + "\"}}";
            e.clear();
            ASSERT_EQ(read(text), 0) << name;
            EXPECT_EQ(std::string(e.writertf()), text) << name;
        }
    }
}

// A media name round trip: a relative name is put behind the picture folder, an absolute one (a
// drive, a leading backslash, on this system a leading slash) is kept as it stands; written back,
// each is the name that was read, and the clipboard names the same file with one separator.
TEST_F(CardText, AbsoluteAndRelativeMediaNames)
{
    static std::string clipped;
    setrtclipsink([](const char *t, int n) { clipped.assign(t, size_t(n)); });
    e.imagedir("/u/");
    const struct {
        const char *stored, *file;
    } rows[] = {
        {"C:\\x.jpg", "C:\\x.jpg"},
        {"\\x.jpg", "\\x.jpg"},
        {"/pictures/pic.png", "/pictures/pic.png"},
        {"/x", "/x"},
        {"ab", "/u/ab"},
        {"cat.png", "/u/cat.png"},
        {"Imgs\\cat.jpg", "/u/Imgs\\cat.jpg"},
    };
    for (const auto &row : rows) {
        const std::string text =
            std::string("{\\rtf1\\ansi \\par \\ql {\\pict \\file \"") + row.stored + "\"}}";
        e.clear();
        ASSERT_EQ(read(text), 0) << row.stored;
        Fl_RT_Obj *o = *(*e.firstparagraph())->begin();
        ASSERT_TRUE(isrtimage(o)) << row.stored;
        EXPECT_EQ(static_cast<Fl_RT_Img *>(o)->file(), row.file) << row.stored;
        EXPECT_EQ(std::string(e.writertf()), text) << row.stored;
        e.dochome();
        e.collapse();
        e.updateselection(0); // as Shift held down
        e.docend();
        e.copy();
        EXPECT_EQ(clipped, std::string("<img ") + row.file + "> ") << row.stored;
        e.selecting(0);
    }
    setrtclipsink(nullptr);
    // An empty name inserts nothing.
    e.clear();
    ASSERT_EQ(read("{\\rtf1 {\\pict \\file \"\"}}"), 0);
    EXPECT_TRUE(std::none_of((*e.firstparagraph())->begin(), (*e.firstparagraph())->end(), isrtimage));
}

TEST_F(CardText, CharactersAreWrittenAsListed)
{
    struct Case {
        int code;
        const char *written;
    } cases[] = {{'\\', "\\\\ "},
                 {'{', "\\{"},
                 {'}', "\\}"},
                 {' ', " "},
                 {13, "\r"},
                 {127, "\x7f"},
                 {233, "\\u233?"},
                 {32767, "\\u32767?"},
                 {32768, "\\u0?"},
                 {65533, "\\u-32765?"},
                 {128512, "\\u-22589?\\u-24064?"},
                 {0x10FFFF, "\\u-23551?\\u-24575?"},
                 {16777215, "\\u-16744447?"}};
    const std::string head = "{\\rtf1\\ansi \\par \\ql \\fs20 \\f0 \\col#000000 ";
    for (const Case &c : cases) {
        Fl_RT_Engine en;
        en.insertchar(c.code, 0, 0);
        EXPECT_EQ(en.writertf(), head + c.written + "}") << c.code;
    }
}

// A control character that XML cannot hold, read from card text as a "\u" word or a raw byte, never
// reaches the text written after an edit, where it would make the library file unreadable; the tab
// is kept, and line feeds and carriage returns are read as the format says.
TEST_F(CardText, ControlCharactersXmlCannotHoldAreDroppedOnReading)
{
    const std::string head = "{\\rtf1\\ansi \\par \\ql \\fs20 \\f0 \\col#000000 ";
    for (int code = 1; code < 32; code++)
        for (bool raw : {false, true}) {
            SCOPED_TRACE((raw ? "byte " : "\\u word ") + std::to_string(code));
            const std::string c = raw ? std::string(1, char(code)) : "\\u" + std::to_string(code) + "?";
            Fl_RT_Engine en;
            en.layoutwidth(1 << 20);
            ASSERT_EQ(en.readrtf((head + "a" + c + "b}").c_str(), nullptr, 0), 0);
            en.insertchar('z', 0, 1); // opened and edited
            const std::string written = en.writertf();
            EXPECT_EQ(notxml(written), std::string::npos) << written;
            // A raw line feed or carriage return is a line break of the text and skipped; a tab
            // stays a tab object, which card text writes as nothing; a "\u" carriage return stays.
            const bool kept = code == 9 || (code == 13 && !raw);
            EXPECT_EQ(en.plaintext(0), "a" + (kept ? std::string(1, char(code)) : "") + "bz") << written;
        }
}

TEST_F(CardText, ReadingRecordsOneUndoStep)
{
    ASSERT_EQ(e.readrtf("{\\rtf1 abc\\par def}", nullptr, 1), 0);
    EXPECT_EQ(e.history().size(), 1);
    ASSERT_TRUE(e.undo());
    EXPECT_EQ(plain(), "\n");
    ASSERT_TRUE(e.redo());
    EXPECT_EQ(plain(), "abc\n\ndef");
}

// --- properties over generated input ---

// Bytes only of the card text grammar: the opening, headers, format words, characters, \u words and
// picture and sound groups, then the closing brace. Only media names, written as they were read,
// may hold bytes beyond ASCII.
::testing::AssertionResult isgrammar(const std::string &w)
{
    const std::string open = "{\\rtf1\\ansi ";
    if (w.compare(0, open.size(), open) != 0 || w.back() != '}') return ::testing::AssertionFailure() << w;
    std::string names(w.size(), 0); // 1 for the bytes of a media name
    const char *p = w.data() + open.size(), *end = w.data() + w.size() - 1;
    while (p < end) {
        sCardToken it = cardtoken(p, end);
        bool ok = true;
        switch (it.kind) {
        case sCardToken::OPEN: {
            sCardToken m = cardtoken(it.next, end);
            ok = m.kind == sCardToken::MEDIA && m.next < end && *m.next == '}';
            if (ok && m.name) std::fill_n(names.begin() + (m.name - w.data()), m.namelen, 1);
            it.next = m.next + 1;
            break;
        }
        case sCardToken::BACKSLASH:
            ok = it.next + 1 < end && it.next[1] == ' ';
            it.next += 2;
            break;
        case sCardToken::WORD:
            ok = it.word != sCardToken::OTHER || (p[1] == 'f' && it.hasnum);
            ok = ok && it.word != sCardToken::TILDE && it.word != sCardToken::IGNORED;
            break;
        case sCardToken::NEWLINE:
            ok = *p == '\r';
            break;
        case sCardToken::CHAR:
        case sCardToken::UCHAR:
        case sCardToken::COLOR:
            break;
        default:
            ok = false;
        }
        if (!ok) return ::testing::AssertionFailure() << "at " << (p - w.data()) << " in " << w;
        p = it.next;
    }
    for (size_t i = 0; i < w.size(); i++)
        if ((unsigned char)w[i] >= 128 && !names[i])
            return ::testing::AssertionFailure() << "byte " << int((unsigned char)w[i]) << " in " << w;
    return ::testing::AssertionSuccess();
}

TEST_F(CardText, GeneratedDocumentsRoundTrip)
{
    std::mt19937 rng(20261212);
    for (int i = 0; i < 400; i++) {
        DocDesc d = randomdoc(rng);
        Fl_RT_Engine src;
        src.imagedir("/data/");
        src.sounddir("/data/");
        build(src, d);
        ASSERT_EQ(dump(describe(src)), dump(d));
        std::string w = src.writertf();
        ASSERT_TRUE(isgrammar(w));
        Fl_RT_Engine back;
        back.imagedir("/data/");
        back.sounddir("/data/");
        ASSERT_EQ(back.readrtf(w.c_str(), nullptr, 0), 0) << w;
        ASSERT_EQ(dump(describe(back)), dump(d)) << w;
        ASSERT_EQ(std::string(back.writertf()), w);
    }
}

std::string randombytes(std::mt19937 &rng)
{
    static const char *const pieces[] = {
        "{",      "}",       "\\",   "\\rtf1", "\\par ", "\\pict \\file \"", "\"",
        "\\u-5?", "\\col#1", "\\b",  "\\*",    "\\fs",   "\\enum9999999999", "\\'",
        " ",      "x",       "\xc3", "\xa9",   "\r\n",   "\\bullet2 ",       "\\sound"};
    std::string t = rng() % 2 ? "{\\rtf1 " : "";
    size_t n = rng() % 40;
    for (size_t i = 0; i < n; i++) {
        if (rng() % 4 == 0)
            t += char(rng() % 256);
        else
            t += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    }
    return t;
}

// Reading a written text and writing it again changes nothing but drops the last paragraph when it
// is empty; so the texts settle once no empty paragraph is left at the end.
::testing::AssertionResult settles(std::string w)
{
    for (int cycle = 0; cycle < 100; cycle++) {
        const std::string next = readwrite(w);
        if (next == w) return ::testing::AssertionSuccess();
        const size_t kept = next.size() - 1; // all but the closing brace
        if (next.size() >= w.size() || w.compare(0, kept, next, 0, kept) != 0 ||
            w.compare(kept, 5, "\\par ") != 0)
            return ::testing::AssertionFailure() << "\n" << w << "\nbecame\n" << next;
        w = next;
    }
    return ::testing::AssertionFailure() << "no end to " << w;
}

TEST_F(CardText, AnyBytesReadSafelyAndSettle)
{
    std::mt19937 rng(7);
    for (int i = 0; i < 3000; i++) {
        std::string t = randombytes(rng);
        int r = -1;
        std::string w1 = readwrite(t, &r);
        ASSERT_TRUE(r == 0 || r == 9) << t;
        ASSERT_TRUE(isgrammar(w1)) << t;
        int r2 = -1;
        std::string w2 = readwrite(w1, &r2);
        ASSERT_EQ(r2, 0) << w1;
        ASSERT_TRUE(settles(w2)) << t;
    }
}

// A megabyte of varied card text is read in one pass; the time it takes is measured in the
// card-text benchmark, here it only has to finish within the test's timeout.
// The scanner decodes characters as the toolkit's decoder does, valid or not, whole or cut off:
// every lead byte with every second byte, and three- and four-byte forms around their limits.
TEST(CardScan, DecodesUtf8AsTheToolkitDoes)
{
    const unsigned char tails[] = {0x00, 0x41, 0x7f, 0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xff};
    for (int a = 0x80; a < 0x100; a++)
        for (int b = 0; b < 0x100; b++)
            for (unsigned char c : tails)
                for (unsigned char d : tails)
                    for (int size = 1; size <= 4; size++) {
                        const char s[4] = {char(a), char(b), char(c), char(d)};
                        int want = 0, got = 0;
                        unsigned expected = fl_utf8decode(s, s + size, &want);
                        ASSERT_EQ(cardutf8decode(s, s + size, &got), expected)
                            << a << " " << b << " " << size;
                        ASSERT_EQ(got, want) << a << " " << b << " " << size;
                    }
}

// The fixed-width measurer counts characters as the toolkit does, whatever the bytes.
TEST(CardScan, FixedMetricsCountCharactersAsTheToolkitDoes)
{
    std::mt19937 rng(7);
    CFixedTextMetrics fixed(1, 10);
    for (int i = 0; i < 2000; i++) {
        unsigned char s[16];
        int n = int(rng() % 16);
        for (int k = 0; k < n; k++)
            s[k] = (unsigned char)(rng() % 4 ? 0x80 + rng() % 0x80 : rng() % 0x80);
        ASSERT_EQ(fixed.width(0, 16, reinterpret_cast<const char *>(s), n), double(fl_utf_nb_char(s, n)));
    }
}

TEST_F(CardText, MegabyteTextIsRead)
{
    std::string t = "{\\rtf1\\ansi ";
    while (t.size() < (1u << 20)) {
        t += "\\par \\ql \\enum2 word \\b1 bold\\b0 {\\i group} \\u233? \\{\\} {\\pict \\file "
             "\"Imgs\\a.jpg\"}";
        t += std::string(200, 'x');
        t += "{{{{";
    }
    t += "}";
    EXPECT_EQ(read(t), 0);
    EXPECT_GT(e.paragraphcount(), 1000);
}

} // namespace
