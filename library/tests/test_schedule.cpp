// Schedule histograms, spreading, moving and capping due days.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "SessionClock.h"
#include "session_fixture.h"
#include "testsupport/FixedClock.h"

namespace
{

const int NEW = 1000000; // marks a new card in the tables (ND 0)

struct Card {
    int offset; // ND - today, or NEW
    int act;
};

void fillcards(Db &db, const std::vector<Card> &cards)
{
    int day = currentday();
    for (const Card &c : cards)
        db.add(c.offset == NEW ? 0 : day + c.offset, c.act);
}

std::vector<int> offsets(const Db &db)
{
    int day = currentday();
    std::vector<int> out;
    for (const sItem *card : db.items)
        out.push_back(card->sideQA.ND == 0 ? NEW : card->sideQA.ND - day);
    return out;
}

TEST(Schedule, SpreadKeepsAtMostMCardsOnEachDay)
{
    struct Case {
        const char *name;
        unsigned perday;
        int days;
        std::vector<Card> cards;
        std::vector<int> want; // new offsets in card order; cards of equal due day may trade places
    } cases[] = {
        {"overdue to today, overflow to tomorrow",
         2,
         3,
         {{-2, 1}, {-1, 1}, {0, 1}, {1, 1}, {2, 1}, {2, 1}},
         {0, 0, 1, 1, 2, 2}},
        {"no room at all", 0, 3, {{-2, 1}, {0, 1}, {2, 1}, {3, 1}, {5, 1}}, {3, 3, 3, 3, 5}},
        {"disabled, new and late cards stay", 0, 2, {{0, 0}, {NEW, 1}, {2, 1}, {1, 1}}, {0, NEW, 2, 2}},
        {"overflow passes on", 1, 2, {{0, 1}, {0, 1}, {0, 1}, {1, 1}}, {0, 2, 1, 2}},
        {"room for all", 5, 30, {{-9, 1}, {4, 1}, {29, 1}, {30, 1}}, {0, 4, 29, 30}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Db db;
        fillcards(db, c.cards);
        db.spread(c.perday, c.days);
        std::vector<int> got = offsets(db), want = c.want;
        // Which of several cards due the same day moves on is not fixed: compare the day counts.
        std::vector<int> gotdays = got, wantdays = want;
        std::sort(gotdays.begin(), gotdays.end());
        std::sort(wantdays.begin(), wantdays.end());
        EXPECT_EQ(gotdays, wantdays);
        for (size_t i = 0; i < c.cards.size(); ++i) {
            if (c.cards[i].offset == NEW || !c.cards[i].act || c.cards[i].offset >= c.days) {
                EXPECT_EQ(got[i], c.cards[i].offset) << "card " << i;
            }
        }
    }
}

// spread as described: one list per day, each sorted, its latest cards moved to the next list.
void spreadbyhand(Db &db, unsigned perday, int days)
{
    int day = currentday();
    std::vector<std::vector<sItem *>> lists(days + 1);
    for (sItem *card : db.items) {
        int nd = card->sideQA.ND;
        if (nd > 0 && nd - day < days && card->sideQA.act) lists[std::max(nd - day, 0)].push_back(card);
    }
    for (int j = 0; j < days; ++j) {
        std::sort(lists[j].begin(), lists[j].end(),
                  [](const sItem *a, const sItem *b) { return a->sideQA.ND < b->sideQA.ND; });
        while (lists[j].size() > perday) {
            lists[j + 1].push_back(lists[j].back());
            lists[j].pop_back();
        }
        for (sItem *card : lists[j])
            card->sideQA.ND = day + j;
    }
    for (sItem *card : lists[days])
        card->sideQA.ND = day + days;
}

TEST(Schedule, SpreadMatchesDayByDayLists)
{
    struct Case {
        int cards;
        unsigned perday;
        int days;
        unsigned seed;
    } cases[] = {{300, 5, 30, 1}, {1000, 20, 30, 2}, {50, 0, 7, 3}, {400, 100, 10, 4}, {2000, 3, 365, 5}};
    for (const Case &c : cases) {
        std::mt19937 gen(c.seed);
        std::vector<Card> cards;
        for (int i = 0; i < c.cards; ++i)
            cards.push_back({(int)(gen() % (c.days + 20)) - 15, (int)(gen() % 5 != 0)});
        Db fast, slow;
        fillcards(fast, cards);
        fillcards(slow, cards);
        fast.spread(c.perday, c.days);
        spreadbyhand(slow, c.perday, c.days);
        // Cards due the same day are interchangeable: compare (old day, new day) pairs.
        std::vector<std::pair<int, int>> a, b;
        std::vector<int> fa = offsets(fast), sb = offsets(slow);
        for (size_t i = 0; i < cards.size(); ++i) {
            a.push_back({cards[i].offset, fa[i]});
            b.push_back({cards[i].offset, sb[i]});
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        EXPECT_EQ(a, b) << "seed " << c.seed;
    }
}

TEST(Schedule, MovedayMovesOneDayOrEverything)
{
    std::vector<Card> cards = {{-1, 1}, {0, 1}, {0, 0}, {1, 1}, {3, 1}, {NEW, 1}};
    struct Case {
        int offset, direction;
        std::vector<int> want;
    } cases[] = {
        {0, 1, {-1, 1, 1, 1, 3, NEW}}, // row 0: only the cards due exactly today
        {1, -1, {-1, 0, 0, 0, 3, NEW}},
        {-1, 1, {0, 1, 1, 2, 4, NEW}}, // no row: every scheduled card, disabled ones too
        {-1, -1, {-2, -1, -1, 0, 2, NEW}},
        {2, 1, {-1, 0, 0, 1, 3, NEW}}, // nothing due that day
    };
    for (const Case &c : cases) {
        Db db;
        fillcards(db, cards);
        db.moveday(c.offset, c.direction);
        EXPECT_EQ(offsets(db), c.want) << c.offset << " " << c.direction;
    }
    Db db;
    fillcards(db, cards);
    db.shiftdates(7);
    EXPECT_EQ(offsets(db), (std::vector<int>{6, 7, 7, 8, 10, NEW}));
}

TEST(Schedule, Histograms)
{
    FixedClock clock(1700000000 + 12 * 3600, "CET-1CEST,M3.5.0,M10.5.0/3");
    Db db;
    fillcards(db, {{-5, 1}, {0, 1}, {0, 0}, {2, 1}, {2, 1}, {6, 1}, {NEW, 1}});
    std::vector<int> hist = {9, 9};
    db.schedulehist(4, hist);
    EXPECT_EQ(hist, (std::vector<int>{2, 0, 2, 0}));
    db.schedulehist(0, hist);
    EXPECT_TRUE(hist.empty());

    int64_t now = currenttime();
    db.items[0]->sideQA.ED = (qztime)(now - 3 * 86400);
    db.items[2]->sideQA.ED = (qztime)(now - 3 * 86400); // disabled cards count here
    db.items[3]->sideQA.ED = (qztime)(now - 9 * 86400); // learned too long ago
    db.items[6]->sideQA.ED = (qztime)now;               // new cards do not count
    db.creationhist(5, hist);
    EXPECT_EQ(hist, (std::vector<int>{3, 0, 0, 2, 0}));
    db.creationhist(-1, hist);
    EXPECT_TRUE(hist.empty());
}

TEST(Schedule, DayQueries)
{
    Db db;
    fillcards(db, {{-2, 1}, {3, 1}, {0, 0}, {3, 1}, {NEW, 1}, {1, 0}});
    EXPECT_EQ(db.dueonday(0), 2); // today and overdue, disabled or not
    EXPECT_EQ(db.dueonday(3), 2);
    EXPECT_EQ(db.dueonday(-2), 1);
    EXPECT_EQ(db.latestdue(5), 1); // two cards share the latest day: the one stored first
    EXPECT_EQ(db.latestdue(2), 5);
    EXPECT_EQ(db.latestdue(-3), -1);
    EXPECT_EQ(db.isdueon(1, 3), 1);
    EXPECT_EQ(db.isdueon(1, 2), 0);
    EXPECT_EQ(db.isdueon(99, 0), 0);
}

// capday as described: one search for the latest due card per card over the limit.
void capdaybyhand(Db &db, int offset, int limit)
{
    int day = currentday();
    for (int k = db.dueonday(offset) - limit; k > 0; --k) {
        int i = db.latestdue(offset);
        if (i >= 0) db.items[i]->sideQA.ND = day + offset + 1;
    }
}

TEST(Schedule, CapdayMatchesOneSearchPerCard)
{
    struct Case {
        int cards, offset, limit;
        unsigned seed;
    } cases[] = {{50, 0, 3, 1}, {200, 2, 10, 2}, {80, 5, 0, 3}, {30, 1, -4, 4}, {10, 0, 100, 5}};
    for (const Case &c : cases) {
        std::mt19937 gen(c.seed);
        std::vector<Card> cards;
        for (int i = 0; i < c.cards; ++i)
            cards.push_back({(int)(gen() % 12) - 4, (int)(gen() % 4 != 0)});
        Db fast, slow;
        fillcards(fast, cards);
        fillcards(slow, cards);
        fast.capday(c.offset, c.limit);
        capdaybyhand(slow, c.offset, c.limit);
        EXPECT_EQ(offsets(fast), offsets(slow)) << "seed " << c.seed;
    }
}

} // namespace

// ---- the schedule tab's tools --------------------------------------------------------------------

#include "ScheduleTools.h"

TEST(ScheduleTools, MovingChosenDaysMovesEachCardOnce)
{
    struct Case {
        const char *name;
        std::vector<int> days;
        int direction;
        std::vector<int> want;
    } cases[] = {
        // Days 3 and 4 forward: day 4 goes to 5 first, then day 3 to 4; nothing from 3 ends on 5.
        {"forward, neighbours", {3, 4}, 1, {-1, 0, 1, 4, 5, 5, NEW}},
        {"forward, given in any order", {4, 3}, 1, {-1, 0, 1, 4, 5, 5, NEW}},
        {"back, neighbours", {3, 4}, -1, {-1, 0, 1, 2, 3, 5, NEW}},
        // Today's cards become overdue; the overdue ones stay as they were.
        {"today back", {0}, -1, {-1, -1, 1, 3, 4, 5, NEW}},
        // Nothing chosen: every scheduled card, inactive ones too; new and postponed stay.
        {"all forward", {}, 1, {0, 1, 2, 4, 5, 6, NEW}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Db db;
        fillcards(db, {{-1, 1}, {0, 1}, {1, 0}, {3, 1}, {4, 1}, {5, 1}, {NEW, 1}});
        // A postponed card: a negative next day.
        db.add(-7, 1);
        movedays(db, c.days, c.direction);
        std::vector<int> got = offsets(db);
        got.pop_back();
        EXPECT_EQ(got, c.want);
        EXPECT_EQ(db.items.back()->sideQA.ND, -7);
    }
}

TEST(ScheduleTools, TheCapAndTheHorizonOfSpread)
{
    struct Case {
        const char *text;
        int cap;
    } caps[] = {{"10", 10},       {"  7 per day", 7}, {"+3", 3},   {"1", 1},
                {"10000", 10000}, {"", -1},           {"abc", -1}, {"0", 0},
                {"-1", -1},       {"10001", -1},      {"-0", 0},   {"99999999999", -1}};
    for (const Case &c : caps)
        EXPECT_EQ(spreadcap(c.text), c.cap) << "\"" << c.text << "\"";
    EXPECT_EQ(spreadcap(nullptr), -1);
    // The last selected row plus one; none, or out of range, is 30 days.
    EXPECT_EQ(spreadhorizon(-1), 30);
    EXPECT_EQ(spreadhorizon(0), 1);
    EXPECT_EQ(spreadhorizon(6), 7);
    EXPECT_EQ(spreadhorizon(29), 30);
    EXPECT_EQ(spreadhorizon(30), 30);
}
