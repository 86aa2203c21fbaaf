/*
 * Tests the reader through Xml_Doc: which texts load, which code and message a faulty one gives,
 * and what attributes, text and CDATA become in the tree. The in-memory tests put the prologue P
 * before a small body and pass the whole to loadbuffer, directly or through parse. Others cover
 * files on disk and position() read from a second thread while a load runs.
 */
#include "xml/Xml_Doc.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include <sys/stat.h>

namespace
{

const std::string P = "<?xml version=\"1.0\" ?>\n";

struct Case {
    const char *what;
    std::string text;
    int code;
    std::string error; // exact error text when code != 0
};

std::string repeat(const std::string &piece, int times)
{
    std::string text;
    for (int i = 0; i < times; i++)
        text += piece;
    return text;
}

// Returns the caller's document so that a check can be chained onto the call. The result of the
// load is dropped, so callers look at root() or errorcode() instead.
Xml_Doc *parse(Xml_Doc &doc, const std::string &text)
{
    doc.loadbuffer(text.data(), text.size());
    return &doc;
}

} // namespace

TEST(XmlReader, AcceptedAndRejectedDocuments)
{
    // Similar rows differ in a detail that changes the outcome. For a start tag ab, the end tag AB
    // does not match and gives -6, while abc matches ab but then lacks the closing bracket and
    // gives -9. A comment may stand before the root but gives -10 after it. A file cut short gives
    // -11 inside an element, -5 inside a start tag and -12 inside a comment.
    const Case cases[] = {
        {"root end tag is the last byte", P + "<r></r>", 0, ""},
        {"prologue only, single quotes", "<?xml version='1.0'?>\n", 0, ""},
        {"empty file", "", -2, "Malformed xml-file: prologue missing in line 0"},
        {"byte order mark", "\xEF\xBB\xBF" + P + "<r />", -2,
         "Malformed xml-file: prologue missing in line 0"},
        {"prologue missing but ?> follows", "?><r/>", -2, "Malformed xml-file: prologue missing in line 0"},
        {"slash right after tag name", P + "<r/>", 0, ""},
        {"slash right after an attribute name", P + "<r a/>", 0, ""},
        {"blank before slash", P + "<r />", 0, ""},
        {"value before slash", P + "<r a=\"1\"/>", 0, ""},
        {"comment last inside element", P + "<r><!-- c -->\n</r>", 0, ""},
        {"comment last inside an inner element", P + "<r><a><!-- c -->\n</a></r>", 0, ""},
        {"comment after a comment last inside", P + "<r><!-- c --> <!-- d --></r>", 0, ""},
        {"comment before root", P + "<!-- c -->\n<r />", 0, ""},
        {"comment after root", P + "<r />\n<!-- c -->", -10,
         "malformed XML file - must have only one root node in line 2"},
        {"processing instruction before root", P + "<?pi x?>\n<r />", -10,
         "malformed XML file - must have only one root node in line 2"},
        {"processing instruction inside", P + "<r><?pi a>b?></r>", 0, ""},
        {"case differs in end tag", P + "<ab></AB>", -6, "non-matching end tag in line 1"},
        {"end tag longer than start", P + "<ab></abc>", -9, "pathologic end tag in line 1"},
        {"blanks around =", P + "<r a = \"1\"/>", -3, "invalid attribute name in line 1"},
        {"unquoted value", P + "<r a=1></r>", -4, "attribute has unknown quotation delimiters in line 1"},
        {"unquoted value, then >", P + "<r a=></r>", -4,
         "attribute has unknown quotation delimiters in line 1"},
        {"doctype", P + "<!DOCTYPE r>\n<r/>", -3, "invalid attribute name in line 1"},
        {"Latin-1 letters in a name", P + "<a\xF6\xDF></a\xF6\xDF>", 0, ""},
        {"0xD7 ends a name", P + "<a\xD7></a\xD7>", -3, "invalid attribute name(2) in line 1"},
        {"< followed by blank", P + "<r>a < b</r>", -3, "invalid attribute name in line 1"},
        {"first error wins", P + "<r>\n<a></b>\n<c#/>\n</r>", -6, "non-matching end tag in line 2"},
        {"far too deep, then closed", P + "<r>\n" + repeat("<e>", 100000) + repeat("</e>", 100000) + "\n</r>",
         -13, "elements nested too deeply in line 2"},
        {"unclosed CDATA", P + "<![CDATA[abc", -7, "non-matching CDATA-block in line 1"},
        {"straying end tag at top", P + "</r>", -8, "straying end tag in line 1"},
        {"truncated inside an element", P + "<r>\n  <a x=\"1\">text", -11,
         "missing end tag at end of file in line 2"},
        {"truncated inside a start tag", P + "<r>\n<a x=\"1", -5, "tag supposed to finish in line 2"},
        {"truncated inside a comment", P + "<r>\n<!-- cut", -12, "unclosed comment at end of file in line 2"},
        {"truncated comment at top", P + "<!-- cut", -12, "unclosed comment at end of file in line 1"},
        {"CR LF file", "<?xml version=\"1.0\" ?>\r\n<r>\r\n  <a b=\"x\r\ny\" />\r\n</r>\r\n", 0, ""},
    };
    for (const Case &c : cases) {
        Xml_Doc doc;
        bool ok = doc.loadbuffer(c.text.data(), c.text.size());
        EXPECT_EQ(ok, c.code == 0) << c.what;
        EXPECT_EQ(doc.errorcode(), c.code) << c.what;
        EXPECT_EQ(doc.error(), c.error) << c.what;
    }
}

TEST(XmlReader, TextContentRules)
{
    // Text on both sides of a child is joined, so x and y around b give "xy". Blanks around a word
    // stay, but a line feed with only indent after it gives no text. Entities are decoded once, so
    // "&amp;lt;" becomes "&lt;" and goes no further.
    struct TextCase {
        std::string body;
        std::string text;
        int children;
    } cases[] = {
        {"x<b />y", "xy", 1},    {" x ", " x ", 0},
        {"\n    ", "", 0},       {"<!-- c --> y", "y", 0},
        {"&amp;lt;", "&lt;", 0}, {"&auml;&reg;&#65;&nbsp;", "\xC3\xA4\xC2\xAE&#65;&nbsp;", 0},
        {"a\r\nb", "a\r\nb", 0},
    };
    for (const TextCase &c : cases) {
        Xml_Doc doc;
        ASSERT_TRUE(parse(doc, P + "<r>" + c.body + "</r>")->root()) << c.body;
        EXPECT_EQ(doc.root()->text(), c.text) << c.body;
        EXPECT_EQ(doc.root()->nchildren(), c.children) << c.body;
    }
}

TEST(XmlReader, OversizedValuesAreAClearError)
{
    // The cap is lowered here so the test need not build a gigabyte of text.
    const std::string big(200, 'x');
    // big has 200 bytes and is over the cap of 150 by itself. big.substr(60) has 140 and is under
    // it, so the rows with two such pieces show that an element's attributes, and CDATA sections
    // that join, are counted together: 280 bytes.
    struct SizeCase {
        const char *what;
        std::string text;
        std::string error;
    } cases[] = {
        {"attribute", P + "<r a=\"" + big + "\"/>", "attributes of an element too long in line 1"},
        {"attribute, then more attributes and children",
         P + "<r>\n<a x=\"" + big + "\" y=\"1\">\n<b/>\n</a>\n</r>",
         "attributes of an element too long in line 2"},
        {"many attributes", P + "<r a=\"" + big.substr(60) + "\" b=\"" + big.substr(60) + "\"/>",
         "attributes of an element too long in line 1"},
        {"text", P + "<r>\n<a>" + big + "</a></r>", "text of an element too long in line 2"},
        {"CDATA", P + "<r><![CDATA[" + big + "]]></r>", "CDATA-block too long in line 1"},
        {"joined CDATA", P + "<r><![CDATA[" + big.substr(60) + "]]><![CDATA[" + big.substr(60) + "]]></r>",
         "CDATA-block too long in line 1"},
    };
    for (const SizeCase &c : cases) {
        Xml_Doc doc;
        doc.setvaluelimit(150);
        EXPECT_FALSE(doc.loadbuffer(c.text.data(), c.text.size())) << c.what;
        EXPECT_EQ(doc.errorcode(), XML_ERR_SIZE) << c.what;
        EXPECT_EQ(doc.error(), c.error) << c.what;
        // Just below the cap the same shapes load.
        Xml_Doc fits;
        fits.setvaluelimit(400);
        EXPECT_TRUE(fits.loadbuffer(c.text.data(), c.text.size())) << c.what << ": " << fits.error();
    }
}

TEST(XmlReader, AttributeValues)
{
    Xml_Doc doc;
    // c has no value and the second a repeats a name, yet all five attributes are kept:
    // attribute() gives the first a, index 4 the second. A quote of the other kind may stand
    // inside a value, and a line break may precede the closing bracket.
    std::string text = P + "<r a=\"it's\" b='say \"hi\"' c d=\"&quot;&apos;&lt;\" a=\"2\"\r\n>x</r>";
    ASSERT_TRUE(doc.loadbuffer(text.data(), text.size())) << doc.error();
    Xml_Node *r = doc.root();
    EXPECT_EQ(r->nattributes(), 5);
    EXPECT_EQ(r->attribute("a"), "it's");
    EXPECT_EQ(r->attribute("b"), "say \"hi\"");
    EXPECT_TRUE(r->hasattribute("c"));
    EXPECT_EQ(r->attribute("d"), "\"'<");
    EXPECT_EQ(r->attributeat(4).value, "2");
}

TEST(XmlReader, AdjacentCdataSectionsJoin)
{
    Xml_Doc doc;
    // The first section holds "a]]" and the next, which follows at once, holds ">b"; joined they
    // give "a]]>b", a text that one section cannot hold. The line feed before the third section
    // keeps it a child of its own.
    std::string text = P + "<r><![CDATA[a]]]]><![CDATA[>b]]>\n<![CDATA[second]]></r>";
    ASSERT_TRUE(parse(doc, text)->root()) << doc.error();
    ASSERT_EQ(doc.root()->nchildren(), 2);
    EXPECT_EQ(doc.root()->child(0)->text(), "a]]>b");
    EXPECT_EQ(doc.root()->child(1)->text(), "second");
}

TEST(XmlReader, NestingIsBounded)
{
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; i++) {
            open += "<e>";
            close += "</e>";
        }
        return P + open + close;
    };
    Xml_Doc ok;
    // The root counts as one level: 256 nested elements load, 296 do not.
    EXPECT_EQ(parse(ok, nested(XML_MAX_DEPTH))->errorcode(), 0) << ok.error();
    Xml_Doc bad;
    EXPECT_EQ(parse(bad, nested(XML_MAX_DEPTH + 40))->errorcode(), XML_ERR_DEPTH);
    EXPECT_EQ(bad.error(), "elements nested too deeply in line 1");

    // Far deeper and cut short: rejected without running out of stack.
    std::string deep = P;
    for (int i = 0; i < 1000000; i++)
        deep += "<e>";
    Xml_Doc cut;
    // Both the depth and the missing end tags are faults here, so the check accepts any negative
    // code.
    EXPECT_LT(parse(cut, deep)->errorcode(), 0);
}

TEST(XmlReader, FilesAndLineOfLaterErrors)
{
    Xml_Doc doc;
    std::string missing = std::string(TESSARIN_BINARY_DIR) + "/no/such/file.xml";
    EXPECT_FALSE(doc.load(missing));
    EXPECT_EQ(doc.errorcode(), -1);
    EXPECT_EQ(doc.error(), "Could not open file " + missing);
    // A folder opens for reading but is no file (and its made-up length is never allocated).
    EXPECT_FALSE(doc.load(TESSARIN_BINARY_DIR));
    EXPECT_EQ(doc.errorcode(), -1);

    std::string path = std::string(TESSARIN_BINARY_DIR) + "/xml_reader_file.xml";
    {
        // The unnamed stream is closed at the end of this statement, so the bytes are written
        // before load() opens the file. Binary mode keeps each line feed one byte.
        std::ofstream(path, std::ios::binary) << P << "<r>\n<a />\n</r>\n";
    }
    EXPECT_TRUE(doc.load(path)) << doc.error();
    // P plus 4, 6 and 5 bytes for the three lines: the whole file was consumed.
    EXPECT_EQ(doc.position(), int64_t(P.size() + 15));
    // The line the last load ended on is no line of a file that could not be read.
    EXPECT_FALSE(doc.load(missing));
    EXPECT_EQ(doc.error(), "Could not open file " + missing);
    // A failed load keeps what the document held, named "root".
    EXPECT_EQ(doc.root()->name(), "r");
    EXPECT_EQ(doc.top()->name(), "root");
    std::remove(path.c_str());
}

// A file of /sys says it has 4096 bytes and gives a few: the refusal says so.
TEST(XmlReader, AFileShorterThanItsSizeIsRefusedWithTheReason)
{
    for (const char *path : {"/sys/devices/system/cpu/online", "/sys/kernel/mm/transparent_hugepage/enabled",
                             "/sys/kernel/profiling", "/sys/power/state"}) {
        struct stat st;
        if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) continue;
        size_t got = 0;
        if (FILE *f = std::fopen(path, "rb")) {
            char buffer[8192];
            got = std::fread(buffer, 1, sizeof buffer, f);
            std::fclose(f);
        }
        // The message under test needs a file that yields fewer bytes than stat() states. The
        // first such path settles the test; with none it is skipped.
        if (got >= size_t(st.st_size)) continue;
        Xml_Doc doc;
        EXPECT_FALSE(doc.load(path));
        EXPECT_EQ(doc.errorcode(), -1);
        EXPECT_EQ(doc.error(), std::string("Could not open file ") + path +
                                   ": the file ended before its stated size of " +
                                   std::to_string(st.st_size) + " bytes");
        return;
    }
    GTEST_SKIP() << "no file here is shorter than its size";
}

TEST(XmlReader, PositionIsReadableDuringLoad)
{
    std::string text = P + "<r>\n";
    for (int i = 0; i < 200000; i++)
        text += "<item a=\"1\"><![CDATA[text]]></item>\n";
    text += "</r>\n";
    Xml_Doc doc;
    std::atomic<bool> done{false};
    int64_t last = 0;
    bool monotonic = true;
    // last and monotonic can be plain variables: the watcher alone uses them while it runs, and
    // the main thread reads monotonic after join(), which orders the two.
    std::thread watcher([&] {
        while (!done.load()) {
            int64_t p = doc.position();
            monotonic = monotonic && p >= last && p <= int64_t(text.size());
            last = p;
        }
    });
    bool ok = doc.loadbuffer(text.data(), text.size());
    // Must come before join(), or the watcher would loop forever. The load's result is checked
    // after join(), because leaving the test with the thread unjoined would end the program.
    done = true;
    watcher.join();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(monotonic);
    EXPECT_EQ(doc.position(), int64_t(text.size()));
    EXPECT_EQ(doc.root()->nchildren(), 200000);
}
