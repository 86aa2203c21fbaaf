#include "WordListTestHelpers.h"

#include "files/WordListFormat.h"
#include "testsupport/TempDir.h"
#include "testsupport/XmlText.h"
#include "xml/Xml_Doc.h"

namespace
{

struct Case {
    const char *name;
    int format; // 0..2 layouts, 3 CSV
    std::string bytes;
    std::string marker;
    int skipempty;
    int ok;
    Pairs cards;
    std::string error = ""; // the whole message of a failing case
};

const Pairs NONE;

class ReadCase : public ::testing::TestWithParam<Case>
{
};

TEST_P(ReadCase, GivesTheCards)
{
    const Case &c = GetParam();
    ReadResult r = readwords(c.bytes, c.format, c.marker, c.skipempty);
    EXPECT_EQ(r.ok, c.ok) << r.error;
    EXPECT_EQ(r.cards, c.cards);
    if (!c.ok) {
        EXPECT_EQ(r.error, c.error);
    }
}

const std::string LONG(30000, 'x');
// A line of 9,998 ASCII bytes and one two-byte character across the old 9,999-byte read limit.
const std::string ACROSS = std::string(9998, 'a') + "\xC3\xA4";

const Case CASES[] = {
    // Layout 0
    {"TabRunIsOneSeparator", 0, "Haus\t\thouse\n", "", 0, 1, {{"Haus", "house"}}},
    {"LeadingTabGivesBlankQuestion", 0, "\thouse\n", "", 0, 1, {{" ", "house"}}},
    {"ThreePiecesAreCorruptAndNothingIsAdded",
     0,
     "a\tb\n"
     "x\ty\tz\n",
     "",
     0,
     0,
     {},
     "data file corrupt: line 2 does not hold a question and an answer separated by a TAB"},
    {"BlanksOnlyAreCorrupt",
     0,
     "a\tb\n\n   \n",
     "",
     0,
     0,
     {},
     "data file corrupt: line 3 does not hold a question and an answer separated by a TAB"},
    {"EmptyLinesAreSkipped", 0, "\n\r\nHaus\thouse\n\n", "", 0, 1, {{"Haus", "house"}}},
    {"CommentIsCut", 0, "Haus\thouse #noun\n", "#", 0, 1, {{"Haus", "house"}}},
    {"CommentLineIsSkipped", 0, "#head\nHaus\thouse\n", "#", 0, 1, {{"Haus", "house"}}},
    {"IndentedCommentIsCorrupt",
     0,
     "  #head\n",
     "#",
     0,
     0,
     {},
     "data file corrupt: line 1 does not hold a question and an answer separated by a TAB"},
    {"CommentsOffKeepMarker", 0, "a#b\tc\n", "", 0, 1, {{"a#b", "c"}}},
    {"EmptyAnswerSurvives", 0, "Haus\t\nBaum\ttree\n", "", 0, 1, {{"Haus", " "}, {"Baum", "tree"}}},
    {"TrailingTabAfterAnswerIsTrimmed", 0, "Haus\thouse\t\n", "", 0, 1, {{"Haus", "house"}}},
    {"ParagraphMarkup", 0, "a//b\tc // d\n", "", 0, 1, {{"a\nb", "c \n d"}}},
    {"LongLineIsReadWhole", 0, LONG + "\t" + LONG + "\nx\ty\n", "", 0, 1, {{LONG, LONG}, {"x", "y"}}},
    {"CharacterAcrossOldLimitStaysWhole", 0, ACROSS + "\tb\n", "", 0, 1, {{ACROSS, "b"}}},
    {"NoFinalLineEnd", 0, "Haus\thouse", "", 0, 1, {{"Haus", "house"}}},
    {"EmptyFileLayout0", 0, "", "", 0, 1, {}},
    // Layout 1
    {"EmptyLineIsEmptySide", 1, "Haus\n\nBaum\ntree\n", "", 0, 1, {{"Haus", " "}, {"Baum", "tree"}}},
    {"SkipEmptyPairsOnWithLineEnd", 1, "Haus\n\nBaum\ntree\n", "", 1, 1, {{"Haus", "Baum"}, {"tree", " "}}},
    {"SkipEmptyDropsLastWithoutLineEnd", 1, "Haus\n\nBaum\ntree", "", 1, 1, {{"Haus", "Baum"}}},
    {"CommentLineDoesNotCount", 1, "#c\nHaus\n#c\nhouse\n", "#", 0, 1, {{"Haus", "house"}}},
    {"LastQuestionWithoutLineEndDropped", 1, "a\nb\nc", "", 0, 1, {{"a", "b"}}},
    {"LastQuestionWithLineEndGetsEmptyAnswer", 1, "a\nb\nc\n", "", 0, 1, {{"a", "b"}, {"c", " "}}},
    {"LongLinesPairUp", 1, LONG + "\n" + LONG + "\n", "", 0, 1, {{LONG, LONG}}},
    {"EmptyFileLayout1", 1, "", "", 0, 1, {}},
    // Layout 2
    {"ContinuationJoins",
     2,
     "Q:Haus\nA:house\nbig\n\nQ:Baum\nA:tree\n",
     "",
     0,
     1,
     {{"Haus", "house\nbig"}, {"Baum", "tree"}}},
    {"CommentAfterAnswerKeepsBlank", 2, "Q:Haus\nA:house #noun\n", "#", 0, 1, {{"Haus", "house "}}},
    {"BlankAfterColonBelongsToSide", 2, "Q: Haus\nA: house\n", "", 0, 1, {{" Haus", " house"}}},
    {"LastQuestionWithoutLineEndDropped2", 2, "Q:a\nA:b\nQ:Baum", "", 0, 1, {{"a", "b"}}},
    {"LastQuestionWithLineEndCorrupt",
     2,
     "Q:a\nA:b\nQ:Baum\n",
     "",
     0,
     0,
     {},
     "data file corrupt: line 3 begins a card that does not hold exactly one \"Q:\" and one \"A:\" line"},
    {"TwoAnswersCorrupt",
     2,
     "Q:x\nA:y\n\nQ:a\nA:b\nA:c\n",
     "",
     0,
     0,
     {},
     "data file corrupt: line 4 begins a card that does not hold exactly one \"Q:\" and one \"A:\" line"},
    {"AnswerWithoutQuestionCorrupt",
     2,
     "A:b\nQ:c\nA:d\n",
     "",
     0,
     0,
     {},
     "data file corrupt: line 1 begins a card that does not hold exactly one \"Q:\" and one \"A:\" line"},
    {"TextBeforeFirstQuestionCorrupt",
     2,
     "hello\nQ:c\nA:d\n",
     "",
     0,
     0,
     {},
     "data file corrupt: line 1 continues no \"Q:\" or \"A:\" line"},
    {"EmptySidesHoldBlank", 2, "Q:\nA:\n", "", 0, 1, {{" ", " "}}},
    {"LowerCaseIsContinuation", 2, "Q:a\nq:b\nA:c\n", "", 0, 1, {{"a\nq:b", "c"}}},
    {"EmptyFileLayout2Corrupt", 2, "", "", 0, 0, {}, "data file corrupt: the file holds no \"Q:\" line"},
    // CSV
    {"QuotedComma", 3, "Haus,\"house, big\"\n", "", 0, 1, {{"Haus", "house, big"}}},
    {"DoubledQuotes", 3, "a,\"say \"\"hi\"\"\"\n", "", 0, 1, {{"a", "say \"hi\""}}},
    {"QuotedLineBreak", 3, "a,\"b\nc\"\n", "", 0, 1, {{"a", "b\nc"}}},
    {"QuotedCrLfBreak", 3, "a,\"b\r\nc\"\r\n", "", 0, 1, {{"a", "b\nc"}}},
    {"BlankFieldIsOneBlank", 3, "a,   \n", "", 0, 1, {{"a", " "}}},
    {"QuotedBlanksStay", 3, "a,\"   \"\n", "", 0, 1, {{"a", "   "}}},
    {"NoFinalLineEndCsv", 3, "Haus,house", "", 0, 1, {{"Haus", "house"}}},
    {"SingleQuotedFieldGivesEmptyAnswer", 3, "\"Haus\"\n", "", 0, 1, {{"Haus", " "}}},
    {"SingleUnquotedFieldFails",
     3,
     "Haus\n",
     "",
     0,
     0,
     {},
     "line 1 holds only one field: a record is a question and an answer separated by ','"},
    // A quote inside an unquoted field is one of its characters.
    {"TextBeforeQuoteKept", 3, "x,a \"b\"\n", "", 0, 1, {{"x", "a \"b\""}}},
    {"TextAfterQuoteDropped", 3, "\"a\"junk,b\n", "", 0, 1, {{"a", "b"}}},
    {"ExtraFieldsIgnored", 3, "a,b,c,d\n", "", 0, 1, {{"a", "b"}}},
    {"EmptyLinesBetweenRecordsAreSkipped",
     3,
     "\na,b\n\nc,d\n   \r\n\t\ne,f\n\n",
     "",
     0,
     1,
     {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
    {"BadRecordInTheMiddleAddsNothing",
     3,
     "a,b\nc,d\n\nlonely\ne,f\n",
     "",
     0,
     0,
     {},
     "line 4 holds only one field: a record is a question and an answer separated by ','"},
    {"LinesCountAcrossQuotedBreaksAndCrLf",
     3,
     "a,\"b\r\nc\"\r\n\r\n\"x\"\"y\",\"z\"\r\nlonely\r\n",
     "",
     0,
     0,
     {},
     "line 5 holds only one field: a record is a question and an answer separated by ','"},
    {"UnclosedQuoteNamesItsLineAndAddsNothing",
     3,
     "a,b\nc,\"d,e\nf,g\n",
     "",
     0,
     0,
     {},
     "line 2 opens a quote that never closes: a field that begins with '\"' ends at the next '\"'"},
    {"UnclosedQuoteLineCountsQuotedBreaks",
     3,
     "a,\"b\r\nc\"\r\n\r\nx,\"y\"\"\r\nz",
     "",
     0,
     0,
     {},
     "line 4 opens a quote that never closes: a field that begins with '\"' ends at the next '\"'"},
    {"QuoteClosedAtTheLastByte", 3, "a,\"b\"", "", 0, 1, {{"a", "b"}}},
    {"UnquotedFieldTrimmed", 3, "  a  ,\tb \r\n", "", 0, 1, {{"a", "b"}}},
    {"EmptyFileCsv", 3, "", "", 0, 1, {}},
    // Every reader: a byte-order mark is skipped, CR LF is one line end.
    {"BomLayout0", 0, "\xEF\xBB\xBFHaus\thouse\r\n", "", 0, 1, {{"Haus", "house"}}},
    {"BomLayout1", 1, "\xEF\xBB\xBFHaus\r\nhouse\r\n", "", 0, 1, {{"Haus", "house"}}},
    {"BomLayout2", 2, "\xEF\xBB\xBFQ:Haus\r\nA:house\r\nbig\r\n", "", 0, 1, {{"Haus", "house\nbig"}}},
    {"BomCsv", 3, "\xEF\xBB\xBFHaus,house\r\n", "", 0, 1, {{"Haus", "house"}}},
    {"NotQuiteBom", 0, "\xEF\xBBx\tb\n", "", 0, 1, {{"??x", "b"}}},
    {"LoneCrStaysInside", 0, "a\rb\tc\n", "", 0, 1, {{"a\rb", "c"}}},
};

INSTANTIATE_TEST_SUITE_P(WordList, ReadCase, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case> &info) {
                             return std::string(info.param.name);
                         });

TEST(WordListImport, SideCardTextAsSpecified)
{
    CDbTree db;
    std::string error;
    std::string bytes = "Haus\thouse\n";
    FILE *f = fmemopen(&bytes[0], bytes.size(), "rb");
    ASSERT_EQ(importtextfile(f, &db, 0, 0, "", 0, error), 1);
    fclose(f);
    ASSERT_EQ(db.count(), 1);
    EXPECT_EQ(db.item(0)->itemq, "{\\rtf1\\ansi \\par \\ql \\fs40 \\f0 \\col#000000 Haus}");
    EXPECT_EQ(db.item(0)->itema, "{\\rtf1\\ansi \\par \\ql \\fs40 \\f0 \\col#000000 house}");
    EXPECT_EQ(db.item(0)->sideQA.ND, 0);
    EXPECT_FLOAT_EQ(db.item(0)->sideQA.ef, 2.5f);
}

TEST(WordListImport, EmptySideClosings)
{
    // An empty side holds one blank: a bare "}" after the prefix would read back as text.
    CDbTree db;
    std::string error;
    std::string bytes = "a\n\n";
    FILE *f = fmemopen(&bytes[0], bytes.size(), "rb");
    importtextfile(f, &db, 1, 0, "", 0, error);
    fclose(f);
    std::string csv = "a,\n";
    f = fmemopen(&csv[0], csv.size(), "rb");
    importcsvfile(f, &db, 0, ",", error);
    fclose(f);
    ASSERT_EQ(db.count(), 2);
    const std::string prefix = sideprefix(20);
    EXPECT_EQ(db.item(0)->itema, prefix + " }");
    EXPECT_EQ(db.item(1)->itema, prefix + " }");
}

TEST(WordListImport, TextToCardText)
{
    struct {
        std::string side, body;
    } cases[] = {
        {"\xC3\xA4", "\\u228?"},
        {"\xE9\xAB\x98", "\\u-6872?"},
        {"\xEF\xBB\xBF", "\\u-32511?"},
        {"\xE4", "?"},
        {"\xF0\x9F\x98\x80", "\\u-22589?\\u-24064?"}, // U+1F600 as its two UTF-16 halves
        {"\xF0\xA0\x80\x8B", "\\u-22592?\\u-23563?"}, // U+2000B
        {"\xF0\x9F\x98", "???"},                      // cut off
        {"\xC0\x80", "??"},
        {"\xE0\x80\x80", "???"},
        {std::string("a\0b", 3), "a?b"},
        {"C:\\x", "C:\\\\ x"},
        {"{x}", "\\{x\\}"},
        {"a//b", "a\\par b"},
        {" img: \"pic.jpg\" ", " {\\pict \\file \"pic.jpg\"} "},
        {"snd: \"a.wav\"", "{\\sound \\file \"a.wav\"}"},
        {"img: \"Imgs\\cat.jpg\"", "{\\pict \\file \"Imgs\\cat.jpg\"}"},
        {"img: \"a//b.jpg\"", "{\\pict \\file \"a//b.jpg\"}"},
        // A full path is kept (the import brings its file into the library or names it); a
        // relative name climbing out keeps only its file name.
        {"img: \"/etc/passwd\"", "{\\pict \\file \"/etc/passwd\"}"},
        {"img: \"/home/u/cat.jpg\"", "{\\pict \\file \"/home/u/cat.jpg\"}"},
        {"img: \"C:\\pics\\cat.jpg\"", "{\\pict \\file \"C:\\pics\\cat.jpg\"}"},
        {"snd: \"..\\..\\x.wav\"", "{\\sound \\file \"x.wav\"}"},
        {"snd: \"a/../../x.wav\"", "{\\sound \\file \"x.wav\"}"},
        {"img: \"open", "img: \"open"},
        {"Img: \"x\"", "Img: \"x\""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(texttortf(c.side), c.body) << c.side;
    EXPECT_EQ(rtfchar(0x8000), "\\u0?");
    EXPECT_EQ(rtfchar(0x7FFF), "\\u32767?");
}

TEST(WordListImport, StripComment)
{
    struct {
        std::string line, marker, out;
    } cases[] = {
        {"a#b\n", "#", "a"}, {"a//x\nrest", "//", "arest"}, {"", "#", ""}, {"abc", "", "abc"},
        {"#\n", "#", ""},    {"a--b", "--", "a"},
    };
    for (const auto &c : cases) {
        std::string line = c.line;
        stripcomment(line, c.marker);
        EXPECT_EQ(line, c.out) << c.line;
    }
}

TEST(WordListImport, SwapGivesFirstSideAsAnswer)
{
    EXPECT_EQ(readwords("Haus\thouse\n", 0, "", 0, 1).cards, (Pairs{{"house", "Haus"}}));
    EXPECT_EQ(readwords("Q:Haus\nA:house\n", 2, "", 0, 1).cards, (Pairs{{"house", "Haus"}}));
    EXPECT_EQ(readwords("Haus,house\n", 3, "", 0, 1).cards, (Pairs{{"house", "Haus"}}));
}

TEST(WordListImport, Separators)
{
    EXPECT_EQ(csvimportseparator("<TAB>"), "\t");
    EXPECT_EQ(csvimportseparator("<tab>"), "<");
    EXPECT_EQ(csvimportseparator(""), ",");
    EXPECT_EQ(csvimportseparator(";x"), ";");
    // The first character whole, however many bytes it has; a byte that begins none alone.
    EXPECT_EQ(csvimportseparator("\xC2\xA7x"), "\xC2\xA7");
    EXPECT_EQ(csvimportseparator("\xEF\xBC\x9B"), "\xEF\xBC\x9B");
    EXPECT_EQ(csvimportseparator("\xF0\x9F\x98\x80;"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(csvimportseparator("\xF0\x9F\x98"), "\xF0");
    EXPECT_EQ(csvimportseparator("\xA7x"), "\xA7");
    EXPECT_EQ(readwords("a\tb,c\n", 3, "", 0, 0, "<TAB>").cards, (Pairs{{"a", "b,c"}}));
    EXPECT_EQ(readwords("a;\"b;c\"\n", 3, "", 0, 0, ";").cards, (Pairs{{"a", "b;c"}}));
}

// UTF-16 of ASCII text, little- or big-endian.
std::string utf16(const std::string &ascii, bool little)
{
    std::string out;
    for (char c : ascii)
        out += little ? std::string(1, c) + '\0' : '\0' + std::string(1, c);
    return out;
}

// CSV files as other programs write them: separators beyond ASCII, other encodings, old line ends.
TEST(WordListImport, CsvSeparatorsAndEncodings)
{
    const std::string SECTION = "\xC2\xA7", FULLSEMI = "\xEF\xBC\x9B", SMILE = "\xF0\x9F\x98\x80";
    const std::string LEARN = "\xE5\xAD\xA6", DEGREE = "\xC2\xB0";
    const std::string FULLCOMMA = "\xEF\xBC\x8C", FULLPAREN = "\xEF\xBC\x88", GRIN = "\xF0\x9F\x98\x81";
    const std::string UTF16LE = "the file is in UTF-16 little-endian (it begins with that encoding's "
                                "byte-order mark), but word lists are read as UTF-8 only: save the file "
                                "as UTF-8 text and import it again";
    auto refusal = [](const std::string &encoding) {
        return "the file is in " + encoding +
               ", but word lists are read as UTF-8 only: save the file as UTF-8 text and import it again";
    };
    const std::string MARKED = " (it begins with that encoding's byte-order mark)";
    const std::string TABBED = "Haus\thouse\r\nBaum\ttree\r\n";
    const struct {
        const char *name;
        std::string septext, bytes;
        int ok;
        Pairs cards;
        std::string error;
    } cases[] = {
        {"comma", ",", "Haus,house\nBaum,tree\n", 1, {{"Haus", "house"}, {"Baum", "tree"}}, ""},
        {"tab", "<TAB>", TABBED, 1, {{"Haus", "house"}, {"Baum", "tree"}}, ""},
        {"two bytes", SECTION, "Haus" + SECTION + "house\n", 1, {{"Haus", "house"}}, ""},
        {"three bytes", FULLSEMI, LEARN + FULLSEMI + "study\n", 1, {{LEARN, "study"}}, ""},
        {"four bytes", SMILE, "Haus" + SMILE + "house\n", 1, {{"Haus", "house"}}, ""},
        // a character that shares the separator's first byte stays in the field
        {"same first byte",
         SECTION,
         "Grad" + DEGREE + SECTION + "degree\n",
         1,
         {{"Grad" + DEGREE, "degree"}},
         ""},
        // characters that share two or three leading bytes with the separator come back whole
        {"same two first bytes",
         FULLSEMI,
         LEARN + FULLCOMMA + "\xE4\xB9\xA0" + FULLSEMI + "study" + FULLPAREN + "1" + "\xEF\xBC\x89\n",
         1,
         {{LEARN + FULLCOMMA + "\xE4\xB9\xA0", "study" + FULLPAREN + "1\xEF\xBC\x89"}},
         ""},
        {"same three first bytes", SMILE, GRIN + "x" + SMILE + "y\n", 1, {{GRIN + "x", "y"}}, ""},
        {"after a quoted field",
         SECTION,
         "\"a" + SECTION + "b\"" + SECTION + "c\n",
         1,
         {{"a" + SECTION + "b", "c"}},
         ""},
        {"cut off before a line end",
         SMILE,
         "a\xF0\x9F\nb" + SMILE + "c\n",
         0,
         {},
         "line 1 holds only one field: a record is a question and an answer separated by '" + SMILE + "'"},
        {"one field",
         SECTION,
         "Haus\n",
         0,
         {},
         "line 1 holds only one field: a record is a question and an answer separated by '" + SECTION + "'"},
        {"UTF-16 little-endian", "<TAB>", "\xFF\xFE" + utf16(TABBED, true), 0, {}, UTF16LE},
        {"UTF-16 big-endian",
         "<TAB>",
         "\xFE\xFF" + utf16(TABBED, false),
         0,
         {},
         refusal("UTF-16 big-endian" + MARKED)},
        {"UTF-16 without a mark",
         ",",
         utf16("Haus,house\r\n", true),
         0,
         {},
         refusal("UTF-16 little-endian (every second byte of it is zero)")},
        {"UTF-16 big-endian without a mark",
         ",",
         utf16("Haus,house\r\n", false),
         0,
         {},
         refusal("UTF-16 big-endian (every second byte of it is zero)")},
        {"UTF-32",
         ",",
         std::string("\xFF\xFE\0\0", 4) + "H" + std::string(3, '\0'),
         0,
         {},
         refusal("UTF-32 little-endian" + MARKED)},
        {"UTF-32 big-endian",
         ",",
         std::string("\0\0\xFE\xFF", 4) + std::string(3, '\0') + "H",
         0,
         {},
         refusal("UTF-32 big-endian" + MARKED)},
        // a CR alone is no line end: the file is one record of three fields
        {"CR line ends", ",", "Haus,house\rBaum,tree\r", 1, {{"Haus", "house\rBaum"}}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ReadResult r = readwords(c.bytes, 3, "", 0, 0, c.septext);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        EXPECT_EQ(r.cards, c.cards);
        EXPECT_EQ(r.error, c.error);
    }
    // The text layouts refuse such a file the same way.
    for (int layout : {0, 1, 2}) {
        ReadResult r = readwords("\xFF\xFE" + utf16(TABBED, true), layout);
        EXPECT_EQ(r.ok, 0) << layout;
        EXPECT_EQ(r.cards, NONE) << layout;
        EXPECT_EQ(r.error, UTF16LE) << layout;
    }
}

TEST(WordListImport, AppendsBehindPresentCards)
{
    TempDir tmp;
    put(tmp / "w.txt", "a\tb\n");
    CDbTree db;
    db.pushitem(newitem());
    std::string error;
    ASSERT_EQ(importtext(tmp / "w.txt", &db, 0, 0, "", 0, error), 1);
    ASSERT_EQ(db.count(), 2);
    EXPECT_EQ(sItem::plaintext(db.item(1)->itemq, 0), "a");
    // The positions of the present and the new cards are found after the import.
    EXPECT_EQ(db.indexof(db.item(0)), 0);
    EXPECT_EQ(db.indexof(db.item(1)), 1);
}

TEST(WordListImport, MissingFileIsAClearError)
{
    CDbTree db;
    std::string error;
    EXPECT_EQ(importtext("/nonexistent/w.txt", &db, 0, 0, "", 0, error), 0);
    EXPECT_EQ(error, "Could not open file: /nonexistent/w.txt");
    error.clear();
    EXPECT_EQ(importcsv("/nonexistent/w.csv", &db, 0, ",", error), 0);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(db.count(), 0);
}

// A file as a spreadsheet program saves it: byte-order mark, CR LF, every field quoted, quotes
// doubled, a cell with a line break, a semicolon as separator and non-Latin text.
TEST(WordListImport, SpreadsheetFile)
{
    TempDir tmp;
    put(tmp / "sheet.csv", "\xEF\xBB\xBF\"Haus\";\"house; home\"\r\n"
                           "\"\xE9\xAB\x98\";\"tall\r\nhigh\"\r\n"
                           "\"say \"\"hi\"\"\";\"\"\r\n"
                           "\"\xD0\xB4\xD0\xBE\xD0\xBC\";\"house\"\r\n");
    CDbTree db;
    std::string error;
    ASSERT_EQ(importcsv(tmp / "sheet.csv", &db, 0, ";", error), 1) << error;
    EXPECT_EQ(plainpairs(db), (Pairs{{"Haus", "house; home"},
                                     {"\xE9\xAB\x98", "tall\nhigh"},
                                     {"say \"hi\"", " "},
                                     {"\xD0\xB4\xD0\xBE\xD0\xBC", "house"}}));
}

} // namespace

// Control characters that XML cannot hold, anywhere in a word list of any layout or a CSV file, are
// dropped from the cards: the library written afterwards is XML. Tabs inside a side and line breaks
// inside a quoted CSV field stay as they were.
TEST(WordListImport, ControlCharactersXmlCannotHoldAreDropped)
{
    std::string controls;
    for (char c = 1; c < 0x20; ++c)
        if (c != '\t' && c != '\n' && c != '\r') controls += c;
    const struct {
        const char *name;
        int format;
        std::string bytes;
        Pairs cards;
    } cases[] = {
        {"layout 0", 0, "Ha" + controls + "us\tho\x0buse\x0c\n", {{"Haus", "house"}}},
        {"layout 1", 1, "Ha" + controls + "us\nho\x0cuse\n", {{"Haus", "house"}}},
        {"layout 2", 2, "Q:Ha" + controls + "us\nA:ho\x0buse\n", {{"Haus", "house"}}},
        {"CSV", 3, "Ha" + controls + "us,\"ho\x0b\nuse\x0c\"\n", {{"Haus", "ho\nuse"}}},
        {"CSV with a tab in a side", 3, "a\tb\x0b,c\n", {{"a\tb", "c"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CDbTree db;
        std::string copy = c.bytes, error;
        FILE *f = fmemopen(&copy[0], copy.size(), "rb");
        ASSERT_NE(f, nullptr);
        const int ok = c.format == 3 ? importcsvfile(f, &db, 0, ",", error)
                                     : importtextfile(f, &db, c.format, 0, "", 0, error);
        fclose(f);
        ASSERT_EQ(ok, 1) << error;
        EXPECT_EQ(plainpairs(db), c.cards);
        Xml_Doc doc;
        db.writeitems(doc.top()->addchild("folder"));
        const std::string written = doc.savetext();
        EXPECT_EQ(notxml(written), std::string::npos) << written;
    }
}
