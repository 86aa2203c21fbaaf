/*
 * Checks that cards, their repetition records and statistics records survive being written as XML
 * and read back, and that odd input ends in defined values. Small helpers turn text into a node or
 * cards into text, and the tests then compare single fields or the whole text. Reading is covered
 * for two card forms: the current one, marked by its type attribute, with side elements and CDATA
 * texts, and an older one with the record on the item itself and HTML texts. Tests that depend on
 * the current day or time hold a FixedClock, so that new cards and graded records get predictable
 * values.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Item.h"
#include "StatHistory.h"
#include "testsupport/FixedClock.h"
#include "xml/Xml_Doc.h"

// Midday UTC on day 14317 counted from 1970, since 1236988800 / 86400 = 14317.
static const time_t NOON = 1236988800 + 43200;

// Writes the cards through the XML writer and reads the text back with the XML reader.
static std::string savecards(const std::vector<sItem *> &cards)
{
    Xml_Doc doc;
    Xml_Node *root = doc.top()->addchild("folder");
    for (const sItem *c : cards)
        c->writexml(root);
    return doc.savetext();
}

static Xml_Node parse(const std::string &text, Xml_Doc &doc)
{
    // A fatal assertion cannot be used in a function that returns a value, so a failed load is
    // only recorded and the next line has to cope with a missing root.
    EXPECT_TRUE(doc.loadbuffer(text.data(), text.size())) << doc.error();
    return doc.root() ? *doc.root() : Xml_Node();
}

static Xml_Node element(const std::string &xml)
{
    // The document ends with this function, so the node is handed back as a copy and not as a
    // pointer into it.
    Xml_Doc doc;
    Xml_Node n = parse("<?xml version=\"1.0\"?>\n" + xml, doc);
    return n;
}

TEST(CardXml, RecordAttributes)
{
    sRepRecord r;
    r.ef = 2.36f;
    r.NR = 3;
    r.In = 9;
    r.n = 2;
    r.nrs = 1;
    r.ED = 1236988800;
    // Negative day numbers hold the complement of a day: -14318 is ~14317.
    r.ND = -14318;
    r.pr = 0;
    r.act = 1;
    Xml_Node e("side");
    r.writexml(&e);
    Xml_Doc doc;
    doc.top()->append(e);
    // The search text is one unbroken run, so it fixes the attribute order and the six decimals of
    // ef as well as the values.
    EXPECT_NE(doc.savetext().find("<side ef=\"2.360000\" NR=\"3\" In=\"9\" n=\"2\" nrs=\"1\" act=\"1\" "
                                  "ED=\"1236988800\" ND=\"-14318\""),
              std::string::npos);
    r.pr = 1;
    Xml_Node f("side");
    r.writexml(&f);
    EXPECT_EQ(f.attribute("pr"), "1");
    r.writexml(nullptr); // nothing happens
}

TEST(CardXml, RecordDefaultsAndDamagedValues)
{
    FixedClock clock(NOON);
    // An absent or empty attribute leaves the default, such as 2.5 for ef and 1 for act. Numbers
    // are read up to the first foreign character, so " 7z" gives 7 and "x" gives 0, while ef falls
    // back to 2.5 for "nan" and "1e300". In is held to 0..1000000 and ND to -3000001..3000000,
    // where the lower end is ~3000000; NR and ED stop at their upper limits.
    struct Case {
        const char *xml;
        float ef;
        int In, ND, act, NR;
        int64_t ED;
    } cases[] = {
        {"<side />", 2.5f, 0, 0, 1, 0, 0},
        {"<side ef=\"\" act=\"\" ED=\"\" />", 2.5f, 0, 0, 1, 0, 0},
        {"<side ef=\"x\" NR=\" 7z\" />", 0.0f, 0, 0, 1, 7, 0},
        {"<side ef=\"nan\" In=\"99999999999\" ND=\"-99999999999\" />", 2.5f, 1000000, -3000001, 1, 0, 0},
        {"<side ef=\"1e300\" In=\"-5\" ND=\"2147483647\" NR=\"99999999999\" />", 2.5f, 0, 3000000, 1,
         2147483647, 0},
        {"<side ef=\"2.2\" In=\"25\" ND=\"14000\" act=\"0\" ED=\"12345\" />", 2.2f, 25, 14000, 0, 0, 12345},
        {"<side ED=\"2222424000\" />", 2.5f, 0, 0, 1, 0, 2222424000},
        {"<side ED=\"99999999999999999999999\" />", 2.5f, 0, 0, 1, 0, QZTIME_LIMIT},
    };
    for (const Case &c : cases) {
        Xml_Node e = element(c.xml);
        sRepRecord r;
        r.readxml(&e);
        EXPECT_EQ(r.ef, c.ef) << c.xml;
        EXPECT_EQ(r.In, c.In) << c.xml;
        EXPECT_EQ(r.ND, c.ND) << c.xml;
        EXPECT_EQ(r.act, c.act) << c.xml;
        EXPECT_EQ(r.NR, c.NR) << c.xml;
        EXPECT_EQ(r.ED, c.ED) << c.xml;
        EXPECT_EQ(r.pr, 0);
        // Whatever was read, grading stays defined and keeps the invariants.
        r.n = 5;
        // Even a record read with ef 0 or an interval of 1000000 has to come out with ef within
        // 1.3..2.5 and an interval of at least one day.
        r.grade(4, 0.85f);
        EXPECT_GE(double(r.ef), double(1.3f));
        EXPECT_LE(r.ef, 2.5f);
        EXPECT_GE(r.In, 1);
        EXPECT_EQ(r.ND, today() + r.In);
    }
}

// Every name sets its own field, names that only resemble one set nothing, and of a name given
// twice the first counts.
TEST(CardXml, RecordNamesAndRepeats)
{
    // XML forbids repeated attributes, but this reader accepts them, so the record has to settle
    // which one counts.
    Xml_Node e =
        element("<side type=\"QA\" e=\"9\" Ef=\"1.5\" efx=\"1.4\" ef=\"1.6\" NR=\"3\" NRX=\"8\" In=\"9\" "
                "N=\"7\" n=\"2\" nr=\"6\" nrs=\"4\" nrs=\"5\" ac=\"0\" act=\"0\" act=\"1\" pr=\"1\" "
                "ED=\"1236988800\" ED=\"5\" DN=\"3\" ND=\"-14318\" />");
    sRepRecord r;
    r.readxml(&e);
    EXPECT_EQ(r.ef, 1.6f);
    EXPECT_EQ(r.NR, 3);
    EXPECT_EQ(r.In, 9);
    EXPECT_EQ(r.n, 2);
    EXPECT_EQ(r.nrs, 4);
    EXPECT_EQ(r.act, 0);
    EXPECT_EQ(r.pr, 1);
    EXPECT_EQ(r.ED, 1236988800);
    EXPECT_EQ(r.ND, -14318);
}

TEST(CardXml, RoundTrip)
{
    FixedClock clock(NOON);
    sItem a;
    // "]]>" would end a CDATA section early, and XML line-end rules turn \r\n into \n, so both
    // have to be protected on writing for the texts to come back byte for byte.
    a.settexts("{\\rtf1\\ansi caf\\u233? ]]> x}", "{\\rtf1\\ansi \xE6\x97\xA5\xE6\x9C\xAC ]]]]>>\r\n}");
    a.sideQA.grade(4, 0.85f);
    a.sideQA.pr = 1;
    a.sideAQ.ef = 1.94f;
    a.sideAQ.ND = ~14000;
    a.toggleside();
    sItem b;
    b.settexts("", "");
    std::string text = savecards({&a, &b});

    Xml_Doc doc;
    Xml_Node root = parse(text, doc);
    ASSERT_EQ(root.nchildren(), 2);
    sItem r;
    r.readxml(root.child(0));
    EXPECT_EQ(r.itemq, a.itemq);
    EXPECT_EQ(r.itema, a.itema);
    EXPECT_EQ(r.switched(), 0); // the direction is not stored
    EXPECT_EQ(r.type(), 0);
    for (int side = 0; side < 2; ++side) {
        // Card a is switched and r is not, yet their records are compared index by index: record()
        // goes by the side and not by the current direction. The two sides differ, so a mix-up
        // would show in ND.
        const sRepRecord &x = r.record(side), &y = a.record(side);
        EXPECT_EQ(x.ef, y.ef);
        EXPECT_EQ(x.NR, y.NR);
        EXPECT_EQ(x.In, y.In);
        EXPECT_EQ(x.n, y.n);
        EXPECT_EQ(x.nrs, y.nrs);
        EXPECT_EQ(x.ED, y.ED);
        EXPECT_EQ(x.ND, y.ND);
        EXPECT_EQ(x.pr, y.pr);
        EXPECT_EQ(x.act, y.act);
    }
    sItem s;
    s.readxml(root.child(1));
    EXPECT_EQ(s.itemq, "");
    EXPECT_EQ(s.sideQA.ED, qztime(NOON));

    // Writing what was read gives the same text.
    EXPECT_EQ(savecards({&r, &s}), text);
}

TEST(CardXml, CurrentFormReading)
{
    FixedClock clock(NOON);
    // Only CDATA counts as card text here, and several sections are joined, so "a" and "b" give
    // "ab" while "plain" gives nothing. Of repeated side elements the last one wins (1.5 after
    // 2.0), unlike repeated attributes, and an unknown side type is ignored. Sides may also follow
    // the texts.
    struct Case {
        const char *xml;
        const char *q;
        float qaef;
        int aqnew;
    } cases[] = {
        {"<item type=\"two sided\" />", "", 2.5f, 1},
        {"<item type=\"two sided\"><itemq>plain</itemq></item>", "", 2.5f, 1},
        {"<item type=\"two sided\"><itemq><![CDATA[a]]><![CDATA[b]]></itemq></item>", "ab", 2.5f, 1},
        {"<item type=\"two sided\"><side type=\"QA\" ef=\"2.0\" /><side type=\"QA\" ef=\"1.5\" />"
         "<side type=\"XX\" ef=\"1.4\" /><itemq><![CDATA[q]]></itemq></item>",
         "q", 1.5f, 1},
        {"<item type=\"two sided\"><itemq><![CDATA[q]]></itemq><side type=\"AQ\" ND=\"5\" /></item>", "q",
         2.5f, 0},
    };
    for (const Case &c : cases) {
        Xml_Node e = element(c.xml);
        sItem card;
        card.readxml(&e);
        EXPECT_EQ(card.itemq, c.q) << c.xml;
        EXPECT_EQ(card.sideQA.ef, c.qaef) << c.xml;
        EXPECT_EQ(card.sideAQ.isnew(), c.aqnew) << c.xml;
        // In these rows no QA side was read, so the record keeps the creation time that a new card
        // gets.
        if (c.qaef == 2.5f) {
            EXPECT_EQ(card.sideQA.ED, qztime(NOON)) << c.xml;
        }
    }
    // The element name decides: a folder is not read as a card, even with the right type and a
    // text inside.
    Xml_Node other = element("<folder type=\"two sided\"><itemq><![CDATA[q]]></itemq></folder>");
    sItem card;
    card.readxml(&other);
    EXPECT_EQ(card.itemq, "");
    card.readxml(nullptr);
    EXPECT_EQ(card.isnew(), 1);
}

TEST(CardXml, OlderForm)
{
    FixedClock clock(NOON);
    // Without the type attribute the item's own attributes fill the QA record and its texts are
    // taken as HTML. The escaped "&lt;br&gt;" first becomes "<br>" and then "\par".
    Xml_Node e = element("<item ef=\"2.2\" ND=\"14000\"><itemq>a&lt;br&gt;b</itemq></item>");
    sItem card;
    card.readxml(&e);
    EXPECT_EQ(card.sideQA.ef, 2.2f);
    EXPECT_EQ(card.sideQA.ND, 14000);
    // A record read from the file without a date gets 0, whereas the AQ side, which this form does
    // not supply, keeps the new card's time.
    EXPECT_EQ(card.sideQA.ED, 0);
    EXPECT_EQ(card.sideQA.act, 1);
    EXPECT_EQ(card.itemq, "{\\rtf1 \\ansi a\\par b}");
    EXPECT_EQ(card.itema, "{\\rtf1 \\ansi }");
    EXPECT_EQ(card.sideAQ.isnew(), 1);
    EXPECT_EQ(card.sideAQ.ED, qztime(NOON));
}

TEST(StatXml, WriteAndRead)
{
    FixedClock clock(NOON);
    CStatHistory h;
    h.addrecord();
    h.last().countrep(1);
    h.last().addreptime(40);
    h.last().setrates(40, 1, 0);
    Xml_Node dbstat("dbstat");
    EXPECT_EQ(h.writexml(&dbstat), 1);
    ASSERT_EQ(dbstat.nchildren(), 1);
    EXPECT_EQ(dbstat.child(0)->attribute("avg_time_it"), "40.000000");
    EXPECT_EQ(dbstat.child(0)->attribute("ret_rate"), "1.000000");

    CStatHistory back;
    back.readstat(dbstat.child(0));
    ASSERT_EQ(back.history.size(), 1u);
    // Comparing the written text covers all attributes of the record at once.
    EXPECT_EQ(back.history[0].xmltext(), h.history[0].xmltext());

    // A missing or empty date or time stays -1, the mark for not known, and an average of "inf"
    // becomes 0. The first of a repeated name counts even when it is empty, so "" followed by
    // "3.5" gives 0. Dates beyond the limit are cut to it with their sign kept.
    struct Case {
        const char *xml;
        int64_t date;
        int time, time_rep;
        float avg;
    } cases[] = {
        {"<stat />", -1, -1, 0, 0.0f},
        {"<stat date=\"\" time_rep=\"5\" />", -1, -1, 5, 0.0f},
        {"<stat date=\"99999999999\" time=\"12\" avg_time_it=\"inf\" />", 99999999999, 12, 0, 0.0f},
        {"<stat date=\"-999999999999999999999\" time=\"3\" />", -QZTIME_LIMIT, 3, 0, 0.0f},
        {"<stat date=\"7\" avg_time_it=\" 2.5x\" />", 7, -1, 0, 2.5f},
        // Out of the written order, repeated (the first counts), unknown between known ones.
        {"<stat time_rep=\"4\" date=\"8\" time=\"2\" time=\"3\" x=\"1\" avg_time_it=\"1.5\" date=\"9\" />", 8,
         2, 4, 1.5f},
        {"<stat date=\"5\" time=\"6\" time_rep=\"7\" avg_time_it=\"\" avg_time_it=\"3.5\" date=\"1\" />", 5,
         6, 7, 0.0f},
    };
    for (const Case &c : cases) {
        Xml_Node e = element(c.xml);
        sStatRec r;
        r.readxml(&e);
        EXPECT_EQ(r.date, c.date) << c.xml;
        EXPECT_EQ(r.time, c.time) << c.xml;
        EXPECT_EQ(r.time_rep, c.time_rep) << c.xml;
        EXPECT_EQ(r.avg_time_it, c.avg) << c.xml;
        EXPECT_EQ(r.nit_rep, 0);
    }
}
