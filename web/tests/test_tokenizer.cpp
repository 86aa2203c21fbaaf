/*
 * Parses short pieces of HTML and checks the flat list of elements that comes out. One helper
 * writes that list as text, so each case is a single string comparison and a failure shows the
 * whole list. A separate test covers attribute lookup, indexes out of range and repeated parsing.
 */
#include "web/HtmlTokenizer.h"

#include <gtest/gtest.h>

namespace
{

// The element list as one line each: T"text", <name a=v ...> with /name for an end tag and a
// trailing / for a closed tag.
std::string describe(const char *html)
{
    // Each call needs a new tokenizer, since parse appends to the elements already there.
    CHtmlTokenizer t;
    // ASSERT_EQ cannot be used in a function that returns a value, so a failed parse is reported
    // and the list is still written out.
    EXPECT_EQ(t.parse(html), 1);
    std::string out;
    for (int i = 0; i < t.count(); i++) {
        const sHtmlElement &e = t.element(i);
        if (e.kind == sHtmlElement::TEXT) {
            out += "T\"" + e.text + "\"\n";
            continue;
        }
        // The output keeps "<br/>" and "<br />" apart. In the first the slash belongs to the name,
        // so the element is an open tag called "br/"; in the second the tag is CLOSED and the
        // slash is added after a space.
        out += e.tag.closing == sHtmlTag::END ? "</" : "<";
        out += e.tag.name;
        // names and values run in parallel: entry k of one belongs to entry k of the other.
        for (size_t k = 0; k < e.tag.names.size(); k++)
            out += " " + e.tag.names[k] + "=[" + e.tag.values[k] + "]";
        out += e.tag.closing == sHtmlTag::CLOSED ? " />\n" : ">\n";
    }
    return out;
}

} // namespace

TEST(HtmlTokenizer, ElementsOfPagesAsTheyAreWritten)
{
    // White space in text shrinks to one space and vanishes at the start of a run, but the byte A0
    // is kept because it can be part of a UTF-8 letter. A script or style body becomes an
    // attribute with the tag's lower-case name on a CLOSED element, so its "<" starts no tag.
    // Quotes hide ">" even in attributes that are skipped, as after a lone slash. Anything
    // unterminated runs to the end of the input.
    const struct {
        const char *what;
        const char *html;
        const char *elements;
    } cases[] = {
        {"empty", "", ""},
        {"white space only", " \n\t ", ""},
        {"text runs", "  Hello \n\t world <b>x</b>", "T\"Hello world \"\n<b>\nT\"x\"\n</b>\n"},
        {"utf-8 and no-break space bytes", "caf\xc3\xa9\xa0x <p title=\xc3\xa9\xa0y>",
         "T\"caf\xc3\xa9\xa0x \"\n<p title=[\xc3\xa9\xa0y]>\n"},
        {"name with slash", "<br/>", "<br/>\n"},
        {"closed tag", "<br />", "<br />\n"},
        {"unquoted value keeps slash", "<a href=x/>", "<a href=[x/]>\n"},
        {"attribute without value", "<input disabled>", "<input disabled=[]>\n"},
        {"empty value at end", "<a href=>", "<a href=[]>\n"},
        {"spaces around equals", "<a href = 'x' >", "<a href=[x]>\n"},
        {"double and single quotes", "<img src=\"a b\" alt='c \"d\"'>", "<img src=[a b] alt=[c \"d\"]>\n"},
        {"escaped quote stays", "<i alt='a \\'b\\''>", "<i alt=[a \\'b\\']>\n"},
        {"repeated names kept", "<a HREF=1 href=2 href=3>", "<a HREF=[1] href=[2] href=[3]>\n"},
        {"case kept", "<A>", "<A>\n"},
        {"entities not decoded", "a &amp; b<a t=&lt;>", "T\"a &amp; b\"\n<a t=[&lt;]>\n"},
        {"end tag attributes skipped", "</div class=\"x>y\" >z", "</div>\nT\"z\"\n"},
        {"doctype", "<!DOCTYPE html><p>", "<p>\n"},
        {"comment with markup", "<!-- x > <b> y -->t", "T\"t\"\n"},
        {"shortest comment", "<!-->t", "T\"t\"\n"},
        {"unterminated comment", "a<!-- b <c>", "T\"a\"\n"},
        {"script body", "<script>if (a<b) f();</script><p>", "<script script=[if (a<b) f();] />\n<p>\n"},
        {"script with attributes", "<SCRIPT type=x>q</Script >r", "<SCRIPT type=[x] script=[q] />\nT\"r\"\n"},
        {"style without end", "<style>p{}", "<style style=[p{}] />\n"},
        {"script end tag alone", "</script>x", "</script>\nT\"x\"\n"},
        {"closed script takes no body", "<script src=x />y", "<script src=[x] />\nT\"y\"\n"},
        {"lone angle brackets", "a < b > c", "T\"a \"\n<b>\nT\"c\"\n"},
        {"quoted > after slash", "<x / title=\"a>b\">z", "<x />\nT\"z\"\n"},
        {"quoted > in value", "<x title=\"a>b\">z", "<x title=[a>b]>\nT\"z\"\n"},
        {"unterminated quote", "<a href=\"x>y", "<a href=[x>y]>\n"},
        {"unterminated tag", "<a href=x", "<a href=[x]>\n"},
        {"lone <", "<", "<>\n"},
        {"equals without name", "<a =x>", "<a =[x]>\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(describe(c.html), c.elements);
    }
}

TEST(HtmlTokenizer, AttributeLookupIsExactAndFirstWins)
{
    CHtmlTokenizer t;
    t.parse("<a HREF=1 href=2 href=3 data=>");
    ASSERT_EQ(t.count(), 1);
    const sHtmlTag &tag = t.element(0).tag;
    std::string v = "unchanged";
    // Names are compared with their case, so "Href" matches neither spelling, and a failed lookup
    // leaves the output string alone.
    EXPECT_FALSE(tag.attribute("Href", v));
    EXPECT_EQ(v, "unchanged");
    EXPECT_TRUE(tag.attribute("href", v));
    // Of the two attributes spelled "href" the first wins, which gives 2 and not 3.
    EXPECT_EQ(v, "2");
    EXPECT_TRUE(tag.attribute("HREF", v));
    EXPECT_EQ(v, "1");
    // An attribute with an empty value is still found. Only the return value separates it from a
    // missing one.
    EXPECT_TRUE(tag.attribute("data", v));
    EXPECT_EQ(v, "");
    // Out of range gives an empty text element; parsing again appends.
    EXPECT_EQ(t.element(5).kind, sHtmlElement::TEXT);
    EXPECT_EQ(t.element(-1).text, "");
    t.parse("x");
    EXPECT_EQ(t.count(), 2);
}
