// Repetition, drill and learn sessions of a database, stepped the way the session window steps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "SessionClock.h"
#include "StatHistory.h"
#include "session_fixture.h"
#include "testsupport/FixedClock.h"
#include "xml/Xml_Doc.h"

namespace
{

TEST(SessionCounts, CountOneSideOfEveryCard)
{
    int day = currentday();
    struct Card {
        int nd, act;
    } cards[] = {
        {day, 1},        // due today
        {day - 3, 1},    // overdue
        {day + 1, 1},    // due tomorrow
        {0, 1},          // new
        {0, 0},          // new, disabled
        {~(day - 1), 1}, // postponed yesterday
        {day, 0},        // due but disabled
        {day + 9, 0},    // scheduled, disabled
    };
    Db db;
    for (const Card &c : cards) {
        sItem *card = db.add(c.nd, c.act);
        // The other side is new everywhere, so counting it gives only new cards.
        card->sideAQ.ND = 0;
    }
    EXPECT_EQ(db.duecountof(0), 2);
    EXPECT_EQ(db.newcountof(0), 1);
    EXPECT_EQ(db.scheduledcountof(0), 5);
    EXPECT_EQ(db.unlearnedcount(), 2);
    EXPECT_EQ(db.duecountof(1), 0);
    EXPECT_EQ(db.newcountof(1), 5);
    EXPECT_EQ(db.scheduledcountof(1), 0);
    EXPECT_EQ(db.duecount(), 2);

    // Each card counts in its own current direction, as the sessions ask it: turning the first card
    // moves that card alone from due to new.
    db.items[0]->qaswitched = 1;
    EXPECT_EQ(db.duecount(), 1);
    EXPECT_EQ(db.newcount(), 2);
    EXPECT_EQ(db.scheduledcount(), 4);

    Db empty;
    EXPECT_EQ(empty.duecount() + empty.newcount() + empty.scheduledcount(), 0);
}

TEST(SessionCounts, DueCountMatchesTheRepetitionSessionInMixedDirections)
{
    int day = currentday();
    Db db;
    // Six cards due on the question side only, two on the answer side only; only the first card is
    // asked answer-first, so neither side alone gives the session's count.
    for (int i = 0; i < 8; ++i) {
        sItem *card = db.add(i < 6 ? day : day + 5, 1);
        card->sideAQ.ND = i < 6 ? day + 5 : day;
        card->sideAQ.act = 1;
        card->qaswitched = i == 0;
    }
    db.buildrepetition(0, 0, 0, 1);
    EXPECT_EQ(db.duecount(), 5);
    EXPECT_EQ(db.repsleft(), db.duecount());
}

// One step of a session: a grade (1 .. 5) or a card command.
enum Step { RESET = -1, TAKEOUT = -2, KNOWWELL = -3 };

struct RepCase {
    const char *name;
    int drillpart, drilllevels;
    std::vector<int> reps;   // steps for the cards, shown last card first
    int drillsafter;         // drillsleft once the repetitions are done
    std::vector<int> drills; // drill grades, each for the card then shown
    std::string drillorder;  // names of the drilled cards in the order shown
};

TEST(RepetitionSession, TracesWithGradesAndCommands)
{
    RepCase cases[] = {
        {"all known", 1, 1, {5, 4, 5, 4}, 0, {}, ""},
        {"failed cards drilled in three levels", 1, 3, {2, 5, 3, 5}, 6, {4, 4, 4, 4, 4, 4}, "DBDBDB"},
        {"drill part off", 0, 1, {1, 1, 1, 1}, 0, {}, ""},
        {"commands skip the drill", 1, 1, {RESET, TAKEOUT, KNOWWELL, 3}, 1, {3, 5}, "AA"},
    };
    for (const RepCase &c : cases) {
        SCOPED_TRACE(c.name);
        Db db;
        int day = currentday();
        for (int i = 0; i < 4; ++i)
            db.add(day - i, 1, std::string(1, 'A' + i));
        db.startrep(c.drillpart, c.drilllevels);
        ASSERT_EQ(db.repsleft(), 4);

        std::string shown;
        for (int step : c.reps) {
            sItem *card = db.currentrep();
            ASSERT_NE(card, nullptr);
            shown += card->itemq;
            if (step == RESET)
                db.resetrep();
            else if (step == TAKEOUT)
                db.takeoutrep();
            else if (step == KNOWWELL)
                db.knowwellrep();
            else
                db.graderep(step);
        }
        EXPECT_EQ(shown, "DCBA");
        EXPECT_EQ(db.repsleft(), 0);
        EXPECT_EQ(db.drillsleft(), c.drillsafter);

        std::string drilled;
        for (int grade : c.drills) {
            ASSERT_NE(db.drillsleft(), 0);
            sItem *card = db.nextdrill();
            ASSERT_NE(card, nullptr);
            drilled += card->itemq;
            EXPECT_EQ(db.gradedrill(grade), 1);
        }
        EXPECT_EQ(drilled, c.drillorder);
        EXPECT_EQ(db.drillsleft(), 0);
    }
}

TEST(RepetitionSession, BuildStartsWithAnEmptyDrill)
{
    Db db;
    int day = currentday();
    db.add(day, 1, "A");
    db.add(day + 1, 1, "later");
    db.add(day - 2, 0, "disabled");
    db.add(day - 1, 1, "B");
    db.buildrepetition(0, 0, 1, 3);
    ASSERT_EQ(db.repsleft(), 2);
    db.graderep(1);
    db.graderep(2);
    ASSERT_EQ(db.drillsleft(), 6);

    // Failed cards of the last session do not reach the next one's drill.
    db.items[0]->sideQA.ND = day;
    db.items[3]->sideQA.ND = day;
    db.buildrepetition(0, 0, 0, 2);
    EXPECT_EQ(db.repsleft(), 2);
    EXPECT_EQ(db.queue->size(), 0);
    EXPECT_EQ(db.drillpart, 0);
    EXPECT_EQ(db.drilllevels, 2);
    db.buildrepetition(1, 0, 1, 4);
    EXPECT_EQ(db.repsleft(), 0);
    EXPECT_EQ(db.drillpart, 1);
    EXPECT_EQ(db.drilllevels, 4);
}

TEST(RepetitionSession, CardCommandsChangeTheCurrentSide)
{
    Db db;
    int day = currentday();
    sItem *reset = db.add(day, 1, "r");
    sItem *out = db.add(day, 1, "o");
    sItem *known = db.add(day, 1, "k");
    db.startrep(1, 1);
    db.knowwellrep();
    db.takeoutrep();
    db.resetrep();
    EXPECT_EQ(known->sideQA.ND, day + 180);
    EXPECT_EQ(out->sideQA.ND, day);
    EXPECT_EQ(out->sideQA.act, 0);
    EXPECT_EQ(reset->sideQA.ND, 0);
    EXPECT_EQ(reset->sideQA.act, 1);
    // The disabled card keeps its schedule but is no longer due.
    EXPECT_EQ(db.duecount(), 0);
    EXPECT_EQ(db.scheduledcount(), 2);
}

TEST(RepetitionSession, StepsWithoutACurrentCardDoNothing)
{
    Db db;
    int day = currentday();
    db.add(day, 1, "a");
    db.startrep(1, 1);
    EXPECT_EQ(db.graderep(2), 1);
    // The list is empty now: every repetition step reports that it had nothing to act on.
    EXPECT_EQ(db.currentrep(), nullptr);
    EXPECT_EQ(db.graderep(1), 0);
    EXPECT_EQ(db.resetrep(), 0);
    EXPECT_EQ(db.takeoutrep(), 0);
    EXPECT_EQ(db.knowwellrep(), 0);
    EXPECT_EQ(db.nextrep(), 0);

    ASSERT_EQ(db.drillsleft(), 1);
    sItem *card = db.nextdrill();
    EXPECT_EQ(db.gradedrill(5), 1);
    EXPECT_EQ(db.drillsleft(), 0);
    // The drilled card is gone from the drill; it is still the queue's last card.
    EXPECT_EQ(db.currentdrill(), card);
    int nd = card->sideQA.ND;
    EXPECT_EQ(db.gradedrill(5), 0);
    EXPECT_EQ(db.torepstack(), 0);
    EXPECT_EQ(db.resetdrill(), 0);
    EXPECT_EQ(db.takeoutdrill(), 0);
    EXPECT_EQ(db.knowwelldrill(), 0);
    EXPECT_EQ(card->sideQA.ND, nd);
    EXPECT_EQ(card->sideQA.act, 1);
    EXPECT_EQ(db.answertotal(), 1);
    EXPECT_EQ(db.correcttotal(), 1);
    EXPECT_EQ(db.putbacktotal(), 0);
}

TEST(DrillSession, LearnedCardsEachRightOnce)
{
    Db db;
    int day = currentday();
    for (int i = 0; i < 3; ++i)
        db.add(day + 5 + i, 1, std::string(1, 'A' + i));
    db.add(0, 1, "new");
    db.add(day + 2, 0, "disabled");
    db.builddrill(1, 0);
    EXPECT_EQ(db.sessionsize(), 3);
    std::string shown;
    while (db.drillsleft() != 0) {
        shown += db.currentdrill()->itemq;
        db.gradedrill(4);
        db.nextdrill();
    }
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, "ABC");
    EXPECT_EQ(db.answertotal(), 3);
    EXPECT_EQ(db.correcttotal(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db.items[i]->sideQA.ND, day + 5 + i);
}

TEST(DrillSession, WrongCardComesBackAfterTheOthersAndRepStackMakesItDue)
{
    Db db;
    int day = currentday();
    for (int i = 0; i < 4; ++i)
        db.add(day + 3, 1, std::string(1, 'A' + i));
    db.builddrill(0, 0);
    sItem *wrong = db.currentdrill();
    db.gradedrill(3);
    std::string rest;
    for (int i = 0; i < 3; ++i) {
        sItem *c = db.nextdrill();
        ASSERT_NE(c, wrong);
        rest += c->itemq;
        db.gradedrill(4);
    }
    EXPECT_EQ(db.nextdrill(), wrong);
    // "put this card to the repetition stack": due today, then graded as right.
    EXPECT_EQ(db.torepstack(), 1);
    EXPECT_EQ(db.gradedrill(4), 1);
    EXPECT_EQ(wrong->sideQA.ND, day);
    EXPECT_EQ(db.duecount(), 1);
    EXPECT_EQ(db.putbacktotal(), 1);
    EXPECT_EQ(db.answertotal(), 5);
    EXPECT_EQ(db.correcttotal(), 4);
    EXPECT_EQ(db.drillsleft(), 0);
}

TEST(DrillSession, CardsLeavingTheDatabaseLeaveTheSession)
{
    Db db;
    int day = currentday();
    for (int i = 0; i < 4; ++i)
        db.add(day + 3, 1, std::string(1, 'A' + i));
    db.builddrill(0, 0);
    sItem *current = db.currentdrill();
    db.eraseitem(current);
    EXPECT_EQ(db.count(), 3);
    EXPECT_EQ(db.drillsleft(), 3);
    EXPECT_EQ(db.gradedrill(4), 0);
    EXPECT_EQ(db.torepstack(), 0);
    EXPECT_EQ(db.answertotal(), 0);
    std::string rest;
    while (db.drillsleft() != 0) {
        rest += db.nextdrill()->itemq;
        db.gradedrill(4);
    }
    EXPECT_EQ(rest.size(), 3u);
    EXPECT_EQ(rest.find(current->itemq), std::string::npos);
    delete current;

    // A repetition card leaving the database is not asked.
    db.buildrepetition(0, 0, 1, 1);
    for (sItem *c : db.items)
        c->sideQA.ND = day;
    db.buildrepetition(0, 0, 1, 1);
    ASSERT_EQ(db.repsleft(), 3);
    sItem *first = db.currentrep();
    db.eraseitems({first});
    EXPECT_EQ(db.repsleft(), 2);
    EXPECT_NE(db.currentrep(), first);
    delete first;
}

TEST(DrillSession, NothingToDrill)
{
    Db db;
    db.add(0, 1, "new");
    db.builddrill(0, 0);
    EXPECT_EQ(db.drillsleft(), 0);
    EXPECT_EQ(db.currentdrill(), nullptr);
    EXPECT_EQ(db.gradedrill(4), 0);
    EXPECT_EQ(db.answertotal(), 0);
}

TEST(LearnSession, ChoosesPriorityCardsFirstThenStoredOrder)
{
    Db db;
    int day = currentday();
    for (int i = 0; i < 20; ++i)
        db.add(0, 1, "n" + std::to_string(i));
    for (int i = 0; i < 3; ++i)
        db.add(0, 1, "p" + std::to_string(i))->sideQA.pr = 1;
    db.add(0, 0, "disabled");
    db.add(day, 1, "scheduled");
    db.add(~(day - 1), 1, "yesterday");
    db.add(~day, 1, "today");

    struct Case {
        int count;
        size_t size;
    } cases[] = {{10, 10}, {0, 0}, {-1, 24}, {100, 24}};
    for (const Case &c : cases) {
        db.items[25]->sideQA.ND = ~(day - 1);
        db.buildlearn(c.count, 3, 0, 0);
        EXPECT_EQ(db.session.size(), c.size) << c.count;
        EXPECT_EQ(db.sessionsize(), (int)c.size);
    }
    db.items[25]->sideQA.ND = ~(day - 1);
    db.buildlearn(10, 3, 0, 0);
    std::vector<std::string> names;
    for (sItem *s : db.session)
        names.push_back(s->itemq);
    EXPECT_EQ(names, (std::vector<std::string>{"p0", "p1", "p2", "n0", "n1", "n2", "n3", "n4", "n5", "n6"}));

    db.buildlearn(-1, 3, 0, 0);
    EXPECT_EQ(db.session.back()->itemq, "yesterday");
    EXPECT_EQ(db.items[25]->sideQA.ND, 0);
    EXPECT_EQ(db.items[26]->sideQA.ND, ~day);
}

// Runs a learn session to its end, answering with `answer(card name, showing)`.
template <class Answer> std::string runlearn(Db &db, Answer answer)
{
    std::string shown;
    std::map<std::string, int> times;
    while (db.learnsleft() != 0) {
        sItem *card = db.currentlearn();
        if (!card) break;
        shown += card->itemq;
        int a = answer(card->itemq, times[card->itemq]++);
        if (a == RESET)
            db.resetlearn();
        else if (a == TAKEOUT)
            db.takeoutlearn();
        else if (a == KNOWWELL)
            db.knowwelllearn();
        else
            db.gradelearn(a);
        db.nextlearn();
    }
    return shown;
}

TEST(LearnSession, TracesOfStrictAndDiffuseLearning)
{
    struct Case {
        const char *name;
        int levels, faillimit;
        std::map<std::string, std::vector<int>> answers; // per card, by showing; right when missing
        std::string order;
        int learned, putback, answers_;
    } cases[] = {
        {"all right", 3, 0, {}, "ABCABCABC", 3, 0, 9},
        {"diffuse: B fails twice", 3, 2, {{"B", {0, 0}}}, "ABCABCAC", 2, 1, 8},
        {"strict: wrong answers only delay", 2, 0, {{"A", {1, 0}}}, "ABCABCA", 3, 0, 7},
        {"card commands",
         3,
         0,
         {{"A", {RESET}}, {"B", {1, TAKEOUT}}, {"C", {1, KNOWWELL}}},
         "ABCBC",
         0,
         0,
         2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Db db;
        int day = currentday();
        for (const char *n : {"A", "B", "C"})
            db.add(0, 1, n);
        db.buildlearn(10, c.levels, 0, 0);
        if (c.faillimit) db.setfaillimit(c.faillimit);
        db.setlearnmethod(0);
        std::string order = runlearn(db, [&](const std::string &name, int showing) {
            auto it = c.answers.find(name);
            if (it == c.answers.end() || showing >= (int)it->second.size()) return 1;
            return it->second[showing];
        });
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(db.learnedtotal(), c.learned);
        EXPECT_EQ(db.putbacktotal(), c.putback);
        EXPECT_EQ(db.answertotal(), c.answers_);
        for (sItem *card : db.items) {
            const sRepRecord &r = card->sideQA;
            if (r.ND == day + 1) {
                EXPECT_EQ(r.n, 1);
                EXPECT_EQ(r.NR, 1);
            }
        }
    }
}

TEST(LearnSession, EverySettingEndsWhenEachCardWasRightAsOftenAsAsked)
{
    // Every "new items repetitions" value under both modes and both methods, every answer right:
    // the session ends with each card learned after as many right answers as the setting asks
    // (one in random mode, where a right answer takes the card out).
    for (int levels = 1; levels <= 5; ++levels)
        for (int method = 0; method <= 1; ++method)
            for (int faillimit : {0, 4}) {
                SCOPED_TRACE("levels " + std::to_string(levels) + ", method " + std::to_string(method) +
                             ", fail limit " + std::to_string(faillimit));
                Db db;
                for (const char *n : {"A", "B", "C"})
                    db.add(0, 1, n);
                db.buildlearn(10, levels, 0, 0);
                db.setfaillimit(faillimit);
                db.setlearnmethod(method);
                std::string shown = runlearn(db, [](const std::string &, int) { return 1; });
                EXPECT_EQ(db.learnsleft(), 0);
                EXPECT_EQ(db.learnedtotal(), 3);
                const int asked = method == 1 ? 1 : levels;
                for (const char *n : {"A", "B", "C"})
                    EXPECT_EQ(std::count(shown.begin(), shown.end(), n[0]), asked) << n << " in " << shown;
            }
}

TEST(LearnSession, LearnedAndPostponedCards)
{
    Db db;
    int day = currentday();
    sItem *a = db.add(0, 1, "A");
    sItem *b = db.add(0, 1, "B");
    db.buildlearn(2, 3, 0, 0);
    db.setfaillimit(2);
    db.setlearnmethod(0);
    runlearn(db, [](const std::string &name, int) { return name == "B" ? 0 : 1; });
    EXPECT_EQ(a->sideQA.ND, day + 1);
    EXPECT_EQ(a->sideQA.n, 1);
    EXPECT_EQ(a->sideQA.NR, 1);
    EXPECT_EQ(b->sideQA.ND, ~day);
    // Due tomorrow; the postponed card is neither new nor due now, and comes back tomorrow.
    EXPECT_EQ(db.duecount(), 0);
    EXPECT_EQ(db.newcount(), 0);
    db.buildlearn(5, 3, 0, 0);
    EXPECT_TRUE(db.session.empty());
    EXPECT_EQ(db.learnsleft(), 0);
    EXPECT_EQ(db.currentlearn(), nullptr);
}

TEST(LearnSession, RandomMethodStartsWithFirstCardAndLearnsEachOnce)
{
    Db db;
    for (const char *n : {"A", "B", "C", "D"})
        db.add(0, 1, n);
    db.buildlearn(10, 3, 0, 0);
    db.setlearnmethod(1);
    EXPECT_EQ(db.currentlearn()->itemq, "A");
    std::string order = runlearn(db, [](const std::string &, int) { return 1; });
    EXPECT_EQ(order.size(), 4u);
    EXPECT_EQ(order[0], 'A');
    std::sort(order.begin(), order.end());
    EXPECT_EQ(order, "ABCD");
    EXPECT_EQ(db.learnedtotal(), 4);
}

TEST(LearnSession, DoneCardTakesNoFurtherStep)
{
    // A card that is done has left the session although the queue still lists it: another answer or
    // card command before the next card changes neither the card nor the counters.
    struct Case {
        const char *name;
        int levels, faillimit;
        std::vector<int> answers; // to the one card, until it is done
        int learned, putback;
    } cases[] = {
        {"learned", 2, 0, {1, 1}, 1, 0},
        {"postponed by the failure limit", 3, 1, {0}, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Db db;
        sItem *card = db.add(0, 1, "A");
        db.buildlearn(1, c.levels, 0, 0);
        db.setfaillimit(c.faillimit);
        db.setlearnmethod(0);
        for (size_t i = 0; i < c.answers.size(); ++i) {
            if (i > 0) {
                ASSERT_EQ(db.nextlearn(), card);
            }
            ASSERT_EQ(db.gradelearn(c.answers[i]), 1);
        }
        ASSERT_EQ(db.learnsleft(), 0);
        const int nd = card->sideQA.ND;
        EXPECT_EQ(db.gradelearn(1), 0);
        EXPECT_EQ(db.gradelearn(0), 0);
        EXPECT_EQ(db.knowwelllearn(), 0);
        EXPECT_EQ(db.finishlearn(), 0);
        EXPECT_EQ(card->sideQA.ND, nd);
        EXPECT_EQ(db.learnedtotal(), c.learned);
        EXPECT_EQ(db.putbacktotal(), c.putback);
        EXPECT_EQ(db.answertotal(), (int)c.answers.size());
        EXPECT_EQ(db.learnsleft(), 0);
    }
}

TEST(LearnSession, SelectedCardsFromTheList)
{
    Db db;
    int day = currentday();
    sItem *a = db.add(0, 1, "A");
    sItem *s = db.add(day + 2, 1, "S");
    sItem *p = db.add(~(day - 2), 1, "P");
    db.session.clear();
    for (sItem *c : {p, a})
        db.session.push_back(c);
    (void)s;
    db.buildlearn(0, 2, 0, 1);
    EXPECT_EQ(db.sessionsize(), 2);
    EXPECT_EQ(db.currentlearn(), p);
}

TEST(LearnSession, TimesPast2038AreKeptAndWrittenWhole)
{
    // 2040-06-01 12:00 UTC, beyond 32-bit seconds: a learn session and its statistics record keep
    // the real times, and the file holds them as the same decimal fields, read back in full.
    const time_t start = 2222164800;
    FixedClock clock(start);
    CStatHistory stats;
    stats.newsession();
    stats.learntimer.start(1);
    Db db;
    sItem *card = db.add(0, 1, "A");
    db.buildlearn(1, 2, 0, 0);
    db.setlearnmethod(0);
    clock.advance(90);
    runlearn(db, [](const std::string &, int) { return 1; });
    ASSERT_EQ(db.learnedtotal(), 1);
    EXPECT_EQ(card->sideQA.ED, qztime(start + 90));
    EXPECT_EQ(card->sideQA.ND, int(start / 86400) + 1);
    EXPECT_EQ(stats.learntimer.total(), 90);
    stats.addrecord();
    EXPECT_EQ(stats.last().date, qztime(start + 90));

    Xml_Doc doc;
    Xml_Node *root = doc.top()->addchild("db");
    card->writexml(root);
    stats.writexml(root);
    const std::string text = doc.savetext();
    const std::string stamp = std::to_string(start + 90);
    EXPECT_NE(text.find("ED=\"" + stamp + "\""), std::string::npos) << text;
    EXPECT_NE(text.find("date=\"" + stamp + "\""), std::string::npos) << text;

    Xml_Doc back;
    ASSERT_TRUE(back.loadbuffer(text.data(), text.size())) << back.error();
    sItem read;
    read.readxml(back.root()->child(0));
    EXPECT_EQ(read.sideQA.ED, qztime(start + 90));
    CStatHistory readstats;
    readstats.readstat(back.root()->findfirst("stat"));
    ASSERT_EQ(readstats.history.size(), 1u);
    EXPECT_EQ(readstats.history[0].date, qztime(start + 90));
    EXPECT_EQ(readstats.history[0].xmltext(), stats.last().xmltext());
}

} // namespace
