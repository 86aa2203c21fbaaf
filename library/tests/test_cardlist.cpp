/*
 * Checks the card list: lookup and removal, shuffling, cloning, and the building of a repetition
 * session. The tests share OwnedList, which creates cards in the list and deletes those still
 * listed at the end, so a test that takes cards out must delete them itself. Tests that depend on
 * the day hold a FixedClock at NOON. Counts and index lookups are compared with the slower or
 * separate path that should agree with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CardList.h"
#include "CardTextIndex.h"
#include "testsupport/FixedClock.h"

static const time_t NOON = 1236988800 + 43200; // day 14317

// A list that owns its cards, as the database does.
struct OwnedList : CCardList {
    ~OwnedList()
    {
        // Works on a sorted copy without duplicates, because a card listed twice would otherwise
        // be deleted twice.
        std::vector<sItem *> all = items;
        std::sort(all.begin(), all.end());
        all.erase(std::unique(all.begin(), all.end()), all.end());
        for (sItem *c : all)
            delete c;
    }
    sItem *add(const char *q, const char *a)
    {
        sItem *c = createitem();
        c->settexts(q, a);
        return c;
    }
};

TEST(CardList, EmptyListAndIndexes)
{
    OwnedList l;
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.validindex(0), 0);
    EXPECT_EQ(l.item(0), nullptr);
    EXPECT_EQ(l.lastitem(), nullptr);
    EXPECT_EQ(l.lastsessionitem(), nullptr);
    l.pushitem(nullptr);
    l.pushsession(nullptr);
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.sessioncount(), 0);
    l.add("a", "b");
    // With one card in the list, -1 and 1 are the positions just outside either end.
    EXPECT_EQ(l.item(-1), nullptr);
    EXPECT_EQ(l.item(1), nullptr);
    EXPECT_NE(l.item(0), nullptr);
    EXPECT_EQ(l.nextdate(5), 0);
    EXPECT_EQ(l.isactive(-1), 0);
}

TEST(CardList, FindRemoveAndTwiceListedCards)
{
    OwnedList l;
    sItem *a = l.add("a", "1");
    sItem *b = l.add("b", "2");
    sItem *c = l.add("c", "3");
    l.pushitem(a); // listed twice
    EXPECT_EQ(l.indexof(a), 0);
    EXPECT_EQ(l.indexof(c), 2);
    sItem stranger;
    EXPECT_EQ(l.indexof(&stranger), -1);
    l.removeitem(a);
    // Only the first entry of a goes: a, b, c, a becomes b, c, a, and the index must then give the
    // later position.
    EXPECT_EQ(l.items, (std::vector<sItem *>{b, c, a}));
    EXPECT_EQ(l.indexof(a), 2);
    l.removeitem(&stranger);
    EXPECT_EQ(l.count(), 3);
    // A change in place is caught by the index.
    std::swap(l.items[0], l.items[2]);
    EXPECT_EQ(l.indexof(a), 0);
    EXPECT_EQ(l.indexof(b), 2);
    // Before this call the swap has left the order a, c, b.
    l.removeitems({a, c});
    EXPECT_EQ(l.items, std::vector<sItem *>{b});
    EXPECT_EQ(l.indexof(b), 0);
    // Both cards have left the list, so the destructor of OwnedList no longer reaches them.
    delete a;
    delete c;
}

TEST(CardList, HasItemComparesStoredTexts)
{
    OwnedList l;
    sItem *c = l.add("q", "a");
    // Asking the card in the other direction must not matter: the texts are compared as stored,
    // question first.
    c->toggleside();
    EXPECT_EQ(l.hasitem("q", "a"), 1);
    EXPECT_EQ(l.hasitem("a", "q"), 0);
    EXPECT_EQ(l.hasitem("Q", "a"), 0);
    EXPECT_EQ(l.hasitem("q", "a "), 0);
}

TEST(CardList, ShuffleKeepsTheHeadAndTheCards)
{
    OwnedList l;
    for (int i = 0; i < 20; ++i)
        l.pushsession(l.add("q", "a"));
    std::vector<sItem *> before = l.session;
    // The argument is the number of leading entries left in place. Keeping 20 moves nothing, and
    // keeping 19 leaves a single card with nowhere to go.
    l.shufflesession(20);
    l.shufflesession(19);
    EXPECT_EQ(l.session, before);
    // A fixed seed makes the order repeatable, so the check below that it changed cannot fail by
    // chance.
    std::srand(7);
    l.shufflesession(5);
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + 5, l.session.begin()));
    EXPECT_NE(l.session, before);
    // Sorted copies show that the shuffle neither lost nor doubled a card.
    std::vector<sItem *> a = before, b = l.session;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    EXPECT_EQ(a, b);
}

TEST(CardList, CloneAndResetAll)
{
    FixedClock clock(NOON);
    OwnedList l;
    sItem *src = l.add("q", "a");
    src->grade(4, 0.85f);
    src->toggleside();
    // With 0 the clone starts without learning progress, with 1 it keeps it; the fresh clone still
    // takes over the direction of its source.
    sItem *fresh = l.cloneitem(src, 0);
    sItem *kept = l.cloneitemat(0, 1);
    EXPECT_EQ(l.count(), 3);
    EXPECT_EQ(fresh->sideQA.ND, 0);
    EXPECT_EQ(fresh->switched(), 1);
    EXPECT_EQ(kept->sideQA.ND, src->sideQA.ND);
    EXPECT_EQ(src->sideQA.NR, 1);
    EXPECT_EQ(l.cloneitem(nullptr, 1), nullptr);
    l.resetall();
    // Resetting wipes the learning record but leaves texts and direction alone.
    EXPECT_EQ(src->sideQA.NR, 0);
    EXPECT_EQ(src->itemq, "q");
    EXPECT_EQ(src->switched(), 1);
}

TEST(CardList, RepetitionListAndDueCountAgree)
{
    FixedClock clock(NOON);
    const qzday day = today();
    OwnedList l;
    // A card is due when its current side is active and has a next day from 1 to today. Most cards
    // that are not due carry today's day on the other side, so a count that looked at the wrong
    // side would show.
    struct Case {
        int switched;
        int nd;
        int act;
        int otherside;
        bool due;
    } cases[] = {
        {0, day, 1, 0, true},  {0, day - 30, 1, 0, true},   {0, day + 1, 1, day, false},
        {0, 0, 1, day, false}, {0, ~day, 1, day, false},    {0, day, 0, day, false},
        {1, day, 1, 0, true},  {1, day + 5, 1, day, false}, {1, 1, 1, 0, true},
    };
    std::vector<sItem *> due;
    for (const Case &c : cases) {
        sItem *card = l.add("q", "a");
        card->setswitched(c.switched);
        card->currecord().ND = c.nd;
        card->currecord().act = c.act;
        card->record(1 - c.switched).ND = c.otherside;
        if (c.due) due.push_back(card);
    }
    l.pushitem(l.items[0]); // listed twice, taken once

    EXPECT_EQ(l.duecount(), 4);
    // Four of the nine cases are due; the extra entry of the first card must not make it five.
    EXPECT_EQ(l.buildrepetitionlist(0, 0), 4);
    EXPECT_EQ(l.sessioncount(), l.duecount());
    // Unshuffled, the first due card of the database is asked first (the last entry).
    std::vector<sItem *> asked(l.session.rbegin(), l.session.rend());
    EXPECT_EQ(asked, due);

    std::srand(3);
    l.buildrepetitionlist(0, 1);
    std::vector<sItem *> shuffled = l.session;
    std::sort(shuffled.begin(), shuffled.end());
    std::sort(due.begin(), due.end());
    EXPECT_EQ(shuffled, due);

    EXPECT_EQ(l.buildrepetitionlist(1, 0), 0);
    EXPECT_EQ(l.sessioncount(), 0);
    // Counted by a fixed side instead of each card's own direction, the other-side days come into
    // play: three cards are due on side 0 and six on side 1.
    EXPECT_EQ(l.duecountof(0), 3);
    EXPECT_EQ(l.duecountof(1), 6);
    l.items.pop_back();
}

TEST(CardList, NoDueCardsGiveAnEmptySession)
{
    FixedClock clock(NOON);
    OwnedList l;
    l.add("q", "a");
    // A leftover session entry, to show that a build that finds nothing due still clears the old
    // session.
    l.pushsession(l.items[0]);
    EXPECT_EQ(l.buildrepetitionlist(0, 1), 0);
    EXPECT_EQ(l.lastsessionitem(), nullptr);
    EXPECT_EQ(l.duecount(), 0);
}

TEST(CardList, TextIndexAgreesWithHasItem)
{
    OwnedList l;
    for (int i = 0; i < 50; ++i)
        l.add(std::to_string(i).c_str(), std::to_string(i % 7).c_str());
    CCardTextIndex index(l.items);
    // Card 3 has the answer 3 and card 49 the answer 49 % 7 = 0, so the first and third pairs
    // exist and the others do not.
    struct Case {
        const char *q;
        const char *a;
    } cases[] = {{"3", "3"}, {"3", "4"}, {"49", "0"}, {"50", "1"}, {"", ""}};
    for (const Case &c : cases)
        EXPECT_EQ(index.has(c.q, c.a), l.hasitem(c.q, c.a)) << c.q;
    sItem *added = l.add("new", "card");
    // The index does not follow the list: a card created later is unknown to it until it is added.
    EXPECT_EQ(index.has("new", "card"), 0);
    index.add(added);
    EXPECT_EQ(index.has("new", "card"), 1);
    added->itema = "changed"; // never reports a card whose texts no longer match
    EXPECT_EQ(index.has("new", "card"), 0);
}
