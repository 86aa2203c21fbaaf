#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedClock.h"
#include "Item.h"

static const time_t NOON = 1236988800 + 43200;

TEST(Item, NewCardIsFreshAndUnswitched)
{
    FixedClock clock(NOON);
    sItem *card = newitem();
    EXPECT_TRUE(card->itemq.empty());
    EXPECT_TRUE(card->itema.empty());
    EXPECT_EQ(card->type(), 0);
    EXPECT_EQ(card->switched(), 0);
    EXPECT_EQ(card->qlevel, -1);
    EXPECT_EQ(card->qcountdown, -1);
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(card->record(side).ND, 0);
        EXPECT_EQ(card->record(side).act, 1);
        EXPECT_EQ(card->record(side).ED, qztime(NOON));
    }
    EXPECT_EQ(card->isnew(), 1);
    delete card;
}

TEST(Item, SwitchedCardMapsCurrentSides)
{
    FixedClock clock(NOON);
    sItem card;
    card.settexts("Q", "A");
    card.toggleside();
    EXPECT_EQ(card.question(), "A");
    EXPECT_EQ(card.answer(), "Q");
    card.setquestion("A2");
    EXPECT_EQ(card.itema, "A2");
    card.setanswer("Q2");
    EXPECT_EQ(card.itemq, "Q2");
    card.grade(4, 0.85f);
    EXPECT_EQ(card.sideAQ.NR, 1);
    EXPECT_EQ(card.sideQA.NR, 0);
    EXPECT_EQ(card.listtext(0, 200), "A2");
    EXPECT_EQ(&card.record(2), &card.sideAQ);
    EXPECT_EQ(&card.record(-1), &card.sideAQ);
    EXPECT_EQ(&card.record(0), &card.sideQA);
    card.toggleside();
    EXPECT_EQ(card.question(), "Q2");

    sItem copy;
    card.setswitched(5);
    copy.copyfrom(card);
    EXPECT_EQ(copy.switched(), 1);
    EXPECT_EQ(copy.question(), card.question());
    EXPECT_EQ(copy.sideAQ.NR, 1);
}

TEST(Item, ClearKeepsRecordsResetRenewsThem)
{
    FixedClock clock(NOON);
    sItem card;
    card.settexts("q", "a");
    card.grade(5, 0.85f);
    card.qfailures = 3;
    card.clear();
    EXPECT_EQ(card.sideQA.NR, 1);
    EXPECT_EQ(card.qfailures, 3);
    EXPECT_TRUE(card.itemq.empty());
    clock.advance(100);
    card.reset();
    EXPECT_EQ(card.sideQA.NR, 0);
    EXPECT_EQ(card.sideQA.ED, qztime(NOON + 100));
    card.resetqueue();
    EXPECT_EQ(card.qfailures, 0);
}

TEST(Item, ListTextLengthsAndMark)
{
    struct Case {
        size_t length;
        unsigned max;
        size_t kept;
        bool mark;
    } cases[] = {
        {150, 200, 150, false}, {198, 200, 198, false}, {199, 200, 199, true},
        {200, 200, 200, true},  {300, 200, 200, true},
    };
    sItem card;
    card.reset();
    for (const Case &c : cases) {
        card.itemq = std::string(c.length, 'x');
        std::string text = card.listtext(0, c.max);
        EXPECT_EQ(text, std::string(c.kept, 'x') + (c.mark ? "..." : "")) << c.length;
    }
}

TEST(Item, ListTextNeverSplitsACharacter)
{
    sItem card;
    card.reset();
    // 199 ASCII bytes, then a two-byte and a four-byte character across the cut at 200.
    card.itemq = std::string(199, 'x') + "\\u233?\\u-95744?";
    EXPECT_EQ(card.listtext(0, 200), std::string(199, 'x') + "...");
    card.itemq = std::string(198, 'x') + "\\u233?\\u-95744?";
    EXPECT_EQ(card.listtext(0, 200), std::string(198, 'x') + "\xC3\xA9...");
}

TEST(Item, SearchUsesListTexts)
{
    sItem card;
    card.settexts("{\\rtf1\\ansi Hello\\par World}", "{\\rtf1\\ansi {\\pict \\file \"Imgs\\\\a.jpg\"}}");
    EXPECT_EQ(card.contains(""), 1);
    EXPECT_EQ(card.contains("Hello / World"), 1);
    EXPECT_EQ(card.contains("hello"), 0);
    EXPECT_EQ(card.contains("img"), 1);
    card.toggleside();
    EXPECT_EQ(card.contains("World"), 1);
}

TEST(Item, ShortenText)
{
    struct Case {
        std::string text;
        std::string shortened;
    } cases[] = {
        {std::string(39, 'a'), std::string(39, 'a')},
        {std::string(40, 'a'), std::string(40, 'a') + "..."},
        {std::string(45, 'a'), std::string(40, 'a') + "..."},
        // A character across the 40-byte cut is left out whole, never split.
        {std::string(39, 'a') + "\xC3\xA9", std::string(39, 'a') + "..."},
        {std::string(38, 'a') + "\xF0\x9F\x98\x80", std::string(38, 'a') + "..."},
        {std::string(38, 'a') + "\xC3\xA9" + "b", std::string(38, 'a') + "\xC3\xA9..."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(shortentext(c.text), c.shortened) << c.text;
    EXPECT_EQ(itemtypename(0), "two sided");
    EXPECT_EQ(itemtypename(1), "");
    EXPECT_EQ(itemtypename(-1), "");
}
