// Reading a document element by element (the element hook) and writing one piece by piece (the
// writer's tag functions) give what the whole-tree reader and writer give.
#include "xml/XmlWriter.h"
#include "xml/Xml_Doc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Serves both as the head of the input and as the start of the expected output, so it must match
// the writer's declaration byte for byte, line feed included.
const std::string P = "<?xml version=\"1.0\" ?>\n";

struct Seen {
    std::vector<std::string> calls; // "level:path/name" of every completed element
};

// Takes every "b" element; records where each completed element stood.
bool takeb(void *context, Xml_Node &element, int level, const CXmlParser &parser)
{
    std::string path;
    // Level counts the ancestors still open, outermost first: for c inside b the level is 3 and
    // the path becomes "r/a/b/".
    for (int k = 0; k < level; k++)
        path += std::string(parser.openelement(k).nameview()) + "/";
    // The "+" tells whether child elements are still attached at completion, which shows if
    // earlier takes really removed them.
    static_cast<Seen *>(context)->calls.push_back(std::to_string(level) + ":" + path + element.name() +
                                                  (element.nchildren() ? "+" : ""));
    return element.nameview() == "b";
}

std::string written(Xml_Doc &doc)
{
    return doc.savetext();
}

} // namespace

TEST(XmlStream, HookSeesCompleteElementsAndTakesThem)
{
    Seen seen;
    Xml_Doc doc;
    doc.setelementhook(takeb, &seen);
    std::string text = P + "<r><a x=\"1\"><b><c /></b>text<b /></a><!-- c --><d /></r>";
    ASSERT_TRUE(doc.loadbuffer(text.data(), text.size())) << doc.error();
    // Children complete before their parents. The first b still holds c, hence "+"; a has none
    // because both its b elements were taken by then.
    std::vector<std::string> expected = {"3:r/a/b/c", "2:r/a/b+", "2:r/a/b", "1:r/a", "1:r/d", "0:r+"};
    EXPECT_EQ(seen.calls, expected);
    EXPECT_EQ(written(doc), P + "<r>\n    <a x=\"1\">text</a>\n    <d />\n</r>\n");

    // No hook: the whole tree.
    Xml_Doc plain;
    ASSERT_TRUE(plain.loadbuffer(text.data(), text.size()));
    // Only the two b elements count; the text between them is not a child.
    EXPECT_EQ(plain.root()->child(0)->nchildren(), 2);
}

TEST(XmlStream, HookIsNotCalledOnceTheParseFailed)
{
    Seen seen;
    Xml_Doc doc;
    doc.setelementhook(takeb, &seen);
    // The first b completes before the mismatched end tag; the second comes after it and must not
    // be reported.
    std::string text = P + "<r><b /></x><b /></r>";
    EXPECT_FALSE(doc.loadbuffer(text.data(), text.size()));
    EXPECT_EQ(seen.calls, std::vector<std::string>{"1:r/b"});
}

TEST(XmlStream, PiecewiseWriterMatchesTheTreeWriter)
{
    Xml_Doc doc;
    Xml_Node *r = doc.top()->addchild("r");
    r->addattribute("v", "1 & <2>");
    Xml_Node *a = r->addchild("a");
    a->addchild("e")->addattribute("q", "\"x\"");
    a->addchild("t")->addcdata("x]]>y");
    r->addchild("empty");

    std::string text;
    CXmlWriter out([&text](const char *p, size_t n) {
        text.append(p, n);
        return true;
    });
    out.declaration();
    CXmlAttrList::Entry v{"v", "1 & <2>"}, q{"q", "\"x\""};
    // The numbers after the attributes are their count and the indent, four spaces per level. A
    // last argument of true closes the element at once, so e and empty get no endtag.
    out.starttag("r", &v, 1, 0, false);
    out.starttag("a", nullptr, 0, 4, false);
    out.starttag("e", &q, 1, 8, true);
    out.starttag("t", nullptr, 0, 8, false);
    out.cdata("x]]>y", 12);
    out.endtag("t", 8);
    out.endtag("a", 4);
    out.starttag("empty", nullptr, 0, 4, true);
    out.endtag("r", 0);
    ASSERT_TRUE(out.flush());
    EXPECT_EQ(text, written(doc));
}
