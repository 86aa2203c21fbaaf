/*
 * Tests the node model, the document around it and the shared text blocks. Some tests build nodes
 * by hand and check order, lookup, copying, moving and texts with unusual bytes. Others load a
 * document from memory and check that nodes taken out of it stay whole once it is destroyed, or
 * follow the reference count of a block through its copies.
 */
#include "xml/XmlSharedText.h"
#include "xml/Xml_Doc.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

TEST(XmlNode, AttributesKeepOrderAndDuplicates)
{
    Xml_Node n("e");
    EXPECT_FALSE(n.hasattribute("id"));
    EXPECT_EQ(n.attribute("id"), "");
    n.addattribute("id", "1");
    n.addattribute("empty", "");
    n.addattribute("id", "2");
    EXPECT_EQ(n.nattributes(), 3);
    EXPECT_EQ(n.attribute("id"), "1");
    // An empty value and a missing attribute both read as "", so hasattribute is needed to tell
    // them apart.
    EXPECT_TRUE(n.hasattribute("empty"));
    EXPECT_EQ(n.attribute("empty"), "");
    // Lookup by name stops at the first id, so the second one is reached by its index, 2.
    EXPECT_EQ(n.attributeat(2).value, "2");
    // Long names and values take the escaped length form.
    std::string longvalue(100000, 'v');
    n.addattribute(std::string(300, 'n'), longvalue);
    EXPECT_EQ(n.attribute(std::string(300, 'n')), longvalue);
    n.clearattributes();
    EXPECT_EQ(n.nattributes(), 0);
}

TEST(XmlNode, ChildrenIndexAndSearchCursor)
{
    Xml_Node n("p");
    n.addchild("a");
    n.addcdata("raw");
    n.addchild("a");
    n.addchild("b");
    EXPECT_EQ(n.child(-1), nullptr);
    EXPECT_EQ(n.child(4), nullptr);
    EXPECT_EQ(n.nchildren(), 4);
    EXPECT_EQ(n.find("CDATA", 0)->text(), "raw");

    // The children are a, CDATA, a, b: the walk finds 0, resumes at 1 and finds 2, then resumes at
    // 3 and ends with null.
    int seen = 0;
    for (Xml_Node *c = n.findfirst("a"); c; c = n.findnext("a"))
        seen++;
    EXPECT_EQ(seen, 2);
    // A failed findfirst leaves the cursor at 0, so findnext starts at index 1.
    EXPECT_EQ(n.findfirst("zzz"), nullptr);
    EXPECT_EQ(n.findnext("a"), n.child(2));
}

TEST(XmlNode, CopyIsDeepAndMoveStealsSubtree)
{
    Xml_Node n("p");
    n.settext("a text longer than seven bytes");
    n.addchild("c")->addattribute("k", "v");
    n.findfirst("c");
    Xml_Node copy(n);
    copy.addchild("d");
    // The copy has its own list of children, so neither the added d nor this text may show up in
    // n.
    copy.child(0)->settext("changed");
    EXPECT_EQ(n.nchildren(), 1);
    EXPECT_EQ(n.child(0)->text(), "");
    EXPECT_EQ(copy.text(), n.text());

    Xml_Node moved(std::move(copy));
    EXPECT_EQ(moved.nchildren(), 2);
    EXPECT_EQ(moved.child(0)->attribute("k"), "v");

    moved.clear();
    EXPECT_EQ(moved.name(), "p");
    EXPECT_EQ(moved.nchildren(), 0);
    EXPECT_EQ(moved.text(), "");
}

TEST(XmlNode, TextsKeepEveryByte)
{
    // The string with a zero byte is built with an explicit length of 3, as a plain literal would
    // end at the zero.
    for (std::string s : {std::string(""), std::string("1234567"), std::string("12345678"),
                          std::string("a\0b", 3), std::string(5000, '\xE4')}) {
        Xml_Node n;
        n.settext(s);
        EXPECT_EQ(n.text(), s);
        EXPECT_EQ(n.textlength(), int(s.size()));
    }
}

TEST(XmlDoc, NewAndClearedDocuments)
{
    Xml_Doc doc;
    EXPECT_EQ(doc.root(), nullptr);
    EXPECT_EQ(doc.error(), "");
    doc.top()->addchild("first");
    doc.top()->addchild("second");
    EXPECT_EQ(doc.root()->name(), "first");
    std::string text = "<?xml version=\"1.0\"?><r#/>";
    doc.clear();
    // The # is malformed in a tag, so this load fails and leaves an error for the second clear()
    // to remove.
    EXPECT_FALSE(doc.loadbuffer(text.data(), text.size()));
    doc.clear();
    EXPECT_EQ(doc.top()->name(), "root");
    EXPECT_EQ(doc.errorcode(), 0);
    EXPECT_EQ(doc.root(), nullptr);
}

// Texts and attributes of a loaded document share slabs; a node taken out of its document must
// stay whole after the document is gone, and one edited later must grow its own storage.
TEST(XmlNode, LoadedNodesOutliveTheirDocument)
{
    std::string text = "<?xml version=\"1.0\"?>\n<r>";
    for (int i = 0; i < 3000; i++)
        text += "<e id=\"" + std::to_string(i) + "\" name=\"element number " + std::to_string(i) +
                "\"><![CDATA[a text long enough for a block " + std::to_string(i) + "]]></e>";
    text += "</r>";
    // Declared outside the block so that both nodes live on after doc is destroyed at its end.
    Xml_Node moved, copied;
    {
        Xml_Doc doc;
        ASSERT_TRUE(doc.loadbuffer(text.data(), text.size()));
        ASSERT_EQ(doc.root()->nchildren(), 3000);
        // Only the contents move out; the node itself keeps its place in the list, so indexes 5
        // and 7 below still hold.
        moved = std::move(*doc.root()->child(2999));
        copied = *doc.root()->child(5);
        doc.root()->child(7)->addattribute("late", std::string(600, 'x'));
        EXPECT_EQ(doc.root()->child(7)->attribute("name"), "element number 7");
        EXPECT_EQ(doc.root()->child(7)->attribute("late"), std::string(600, 'x'));
    }
    EXPECT_EQ(moved.attribute("name"), "element number 2999");
    EXPECT_EQ(moved.child(0)->text(), "a text long enough for a block 2999");
    EXPECT_EQ(copied.attribute("id"), "5");
    EXPECT_EQ(copied.child(0)->text(), "a text long enough for a block 5");
    // These edits happen after doc is gone, and the values loaded earlier must survive next to the
    // new ones.
    moved.addattribute("more", "1");
    moved.child(0)->settext(moved.child(0)->text() + " and more");
    EXPECT_EQ(moved.attribute("id"), "2999");
    EXPECT_EQ(moved.attribute("more"), "1");
    EXPECT_EQ(moved.child(0)->text(), "a text long enough for a block 2999 and more");
}

// A shared text holds its block while any copy of it lives; a new value never changes another copy.
TEST(SharedText, CopiesShareTheBlockAndNewValuesAreTheirOwn)
{
    CXmlTextBlock *block = CXmlTextBlock::make(16);
    std::memcpy(block->bytes(), "hello, world....", 16);
    // Offset 7 and length 5 select "world". The count goes from 1 for the maker to 2 with this
    // text.
    CSharedText a = CSharedText::inblock(block, block->bytes() + 7, 5);
    CSharedText empty = CSharedText::inblock(block, block->bytes(), 0);
    EXPECT_EQ(block->refs.load(), 2u); // the empty text holds nothing
    {
        // The maker, a, b and c make 4; moving c into d keeps 4, and giving b and d values of
        // their own brings it down to 2.
        CSharedText b = a, c;
        c = b;
        EXPECT_EQ(block->refs.load(), 4u);
        CSharedText d(std::move(c));
        EXPECT_TRUE(c.empty());
        EXPECT_EQ(block->refs.load(), 4u);
        b += "!";
        d = std::string("other");
        EXPECT_EQ(b, "world!");
        EXPECT_EQ(d, "other");
        EXPECT_EQ(block->refs.load(), 2u);
    }
    block->drop(); // the reader lets go: the text keeps the block
    EXPECT_EQ(a, "world");
    EXPECT_EQ(a.size(), 5u);
    EXPECT_EQ(a.str() + "s", "worlds");
    CSharedText own("own text");
    EXPECT_EQ(own.data()[own.size()], '\0');
    a = own;
    EXPECT_EQ(a, own);
    a.clear();
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(own, "own text");
    EXPECT_TRUE(empty.empty());
}
