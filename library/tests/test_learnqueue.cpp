// Learning queue: order of cards in level and random mode, gap table, failure limit, and agreement
// with a straightforward round-by-round model of the queue over many generated sessions.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "Item.h"
#include "LearnQueue.h"

namespace
{

// Owns the cards; the queue and Done get raw pointers. The tests declare the deck before the
// queue, so the cards outlive it.
struct Deck {
    std::vector<std::unique_ptr<sItem>> cards;
    explicit Deck(int n)
    {
        for (int i = 0; i < n; ++i)
            cards.emplace_back(new sItem());
    }
    sItem *operator[](int i) const { return cards[i].get(); }
    // Compares addresses and gives -1 for null or a card not in the deck, which matches the -1
    // that ReferenceQueue::next returns when nothing is left.
    int id(const sItem *c) const
    {
        for (size_t i = 0; i < cards.size(); ++i)
            if (cards[i].get() == c) return (int)i;
        return -1;
    }
};

// Records the cards handed to the callback in order. The queue's opaque argument carries the Done
// object, since a plain function pointer has no state.
struct Done {
    std::vector<sItem *> cards;
    static void cb(sItem *card, void *arg) { static_cast<Done *>(arg)->cards.push_back(card); }
};

// A queue filled with the deck in order, set up with `levels`.
void fill(CLearnQueue &q, const Deck &d, int levels, Done *done = nullptr)
{
    // reset comes first because it drops the callback and sets the failure limit back to 0; tests
    // therefore call setfaillimit after fill, while a setrandom made before fill stays in force.
    q.reset();
    if (done) q.setcallback(&Done::cb, done);
    for (size_t i = 0; i < d.cards.size(); ++i)
        q.add(d[(int)i]);
    // setup follows the adds because the first gap depends on the number of cards.
    q.setup(levels);
}

TEST(LearnQueue, SetupChoosesLevelsAndMode)
{
    // One requested level selects random mode, and a request above 5 ends up as 5 levels. gap1 is
    // 0 only for the empty deck.
    struct Case {
        int cards, requested, levels, mode, gap1;
    } cases[] = {
        {0, 3, 3, 0, 0}, {1, 1, 1, 1, 2}, {3, 2, 2, 0, 2}, {3, 3, 3, 0, 2},
        {3, 4, 4, 0, 2}, {3, 5, 5, 0, 2}, {3, 9, 5, 0, 2},
    };
    for (const Case &c : cases) {
        Deck d(c.cards);
        CLearnQueue q;
        fill(q, d, c.requested);
        EXPECT_EQ(q.levelcount(), c.levels) << c.requested;
        EXPECT_EQ(q.getmode(), c.mode) << c.requested;
        // The gaps of levels 2 to 4 stay the same whatever number of levels was requested.
        int want[6] = {0, c.gap1, 5, 24, 120, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(q.gap(i), want[i]) << "level " << i;
    }
}

TEST(LearnQueue, EmptyQueueHasNothingPending)
{
    Deck d(0);
    for (int levels : {1, 3, 5}) {
        CLearnQueue q;
        fill(q, d, levels);
        EXPECT_EQ(q.pending(), 0);
        EXPECT_EQ(q.next(), nullptr);
        EXPECT_EQ(q.answer(nullptr, 1), 0);
        EXPECT_EQ(q.finish(nullptr), 0);
    }
}

TEST(LearnQueue, ThreeLevelsAllRightShowsEachCardThreeTimesInTurn)
{
    Deck d(3);
    Done done;
    CLearnQueue q;
    fill(q, d, 3, &done);
    // An unseen card counts one step for each level: 3 cards x 3 levels = 9.
    EXPECT_EQ(q.pending(), 9);
    std::vector<int> shown;
    while (q.pending() != 0) {
        sItem *c = q.next();
        ASSERT_NE(c, nullptr);
        shown.push_back(d.id(c) + 1);
        q.answer(c, 1);
    }
    // The first showing lands on level 1 and two more right answers reach level 3, so three
    // showings finish a card. The cards start one round apart and so never fall due together,
    // which keeps this order free of random draws.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
    ASSERT_EQ(done.cards.size(), 3u);
    EXPECT_EQ(done.cards[0], d[0]);
    EXPECT_EQ(done.cards[2], d[2]);
    EXPECT_EQ(q.next(), nullptr);
}

TEST(LearnQueue, WrongAnswerMovesDownOneLevel)
{
    // The countdown after an answer is the gap of the level landed on: 2 for level 1, 5 for level
    // 2. In the second case the levels run 1, 2, 3 and then back to 2.
    struct Case {
        int levels;
        std::vector<int> answers; // answers to card 1, given while it is the card shown
        int level, countdown;
    } cases[] = {
        {3, {1, 0}, 1, 2},                                // first showing, then wrong at level 1: stays at 1
        {5, {1, 1, 1, 0}, 2, 5},                          // wrong at level 3 falls to 2
        {4, {1, 1, 1, 0}, 2, 5}, {5, {1, 0, 0, 0}, 1, 2}, // never below 1
        {5, {0}, 1, 2},                                   // a first showing always lands on level 1
    };
    for (const Case &c : cases) {
        Deck d(1);
        CLearnQueue q;
        fill(q, d, c.levels);
        for (int a : c.answers) {
            ASSERT_EQ(q.next(), d[0]);
            q.answer(d[0], a);
        }
        EXPECT_EQ(d[0]->qlevel, c.level);
        EXPECT_EQ(d[0]->qcountdown, c.countdown);
    }
}

TEST(LearnQueue, FailureLimitEndsCardOnce)
{
    // With a limit of 2, the answers 0, 1, 0, 0 take the failure count through 1, 0, 1, 2, so the
    // fourth answer ends the card. A wrong first showing counts as well.
    struct Case {
        std::vector<int> answers;
        size_t shown; // answers given before the card was done
        int failures;
    } cases[] = {
        {{0, 0}, 2, 2},       // wrong, wrong: done after the second answer
        {{0, 1, 0, 0}, 4, 2}, // a right answer in between resets the count
        {{1, 1, 1}, 3, 0},    // right to the top
    };
    for (const Case &c : cases) {
        Deck d(1);
        Done done;
        CLearnQueue q;
        fill(q, d, 3, &done);
        q.setfaillimit(2);
        size_t given = 0;
        while (q.pending() != 0 && given < c.answers.size()) {
            sItem *s = q.next();
            ASSERT_EQ(s, d[0]);
            q.answer(s, c.answers[given++]);
        }
        EXPECT_EQ(given, c.shown);
        EXPECT_EQ(q.pending(), 0);
        EXPECT_EQ(done.cards.size(), 1u);
        EXPECT_EQ(d[0]->qfailures, c.failures);
    }
}

TEST(LearnQueue, FailureLimitInOneLevelQueueHandsCardOverOnce)
{
    Deck d(1);
    Done done;
    CLearnQueue q;
    fill(q, d, 1, &done);
    // fill with one level has chosen random mode, so level mode must be forced afterwards. The
    // first showing then lands on level 1, which is already the top, and the wrong answer also
    // hits the limit: two reasons to finish the card, but one callback.
    q.setmode(CLearnQueue::LEVELMODE);
    q.setfaillimit(1);
    q.answer(q.next(), 0);
    EXPECT_EQ(done.cards.size(), 1u);
}

TEST(LearnQueue, RandomModeShowsEachCardOncePerCycle)
{
    Deck d(3);
    Done done;
    CLearnQueue q;
    std::mt19937 gen(7);
    // The mask keeps the draw non-negative, so it can be reduced to a card index by a modulo.
    q.setrandom([&] { return (int)(gen() & 0x7fff); });
    fill(q, d, 1, &done);
    EXPECT_EQ(q.pending(), 3);

    std::vector<sItem *> cycle;
    for (int i = 0; i < 3; ++i) {
        sItem *c = q.next();
        cycle.push_back(c);
        q.answer(c, 0);
    }
    // unique only finds neighbours that are equal, so the pointers are sorted first.
    std::sort(cycle.begin(), cycle.end());
    EXPECT_TRUE(std::unique(cycle.begin(), cycle.end()) == cycle.end());
    // In random mode a wrong answer leaves the card in the queue, so the count of pending cards
    // has not moved.
    EXPECT_EQ(q.pending(), 3);

    sItem *c = q.next();
    EXPECT_EQ(q.answer(c, 1), 1);
    EXPECT_EQ(q.pending(), 2);
    ASSERT_EQ(done.cards.size(), 1u);
    EXPECT_EQ(done.cards[0], c);
    // The card is gone: answering or finishing it again changes nothing.
    EXPECT_EQ(q.answer(c, 1), 0);
    EXPECT_EQ(q.finish(c), 0);
    EXPECT_EQ(q.pending(), 2);
}

TEST(LearnQueue, RandomIndexProbesForwardFromTheDraw)
{
    Deck d(4);
    CLearnQueue q;
    std::vector<int> draws = {2, 2, 2, 2, 5, 1};
    size_t at = 0;
    q.setrandom([&] { return draws[at++ % draws.size()]; });
    fill(q, d, 1);
    std::vector<int> shown;
    // No answers are given here: next alone marks a card as picked for the cycle.
    for (int i = 0; i < 5; ++i)
        shown.push_back(d.id(q.next()));
    // 2; 2 taken -> 3; -> 0; -> 1; all taken: the fifth draw (5) is used up, picks cleared, 1 -> 1.
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 0, 1, 1}));
    // Five picks take six draws, because the fifth call draws once before the picks are cleared
    // and once after.
    EXPECT_EQ(at, 6u);
}

TEST(LearnQueue, FinishInLevelModeDropsRemainingSteps)
{
    Deck d(2);
    Done done;
    CLearnQueue q;
    fill(q, d, 3, &done);
    sItem *c = q.next();
    q.answer(c, 1); // level 1: two more answers needed
    // Card 0 stands at level 1 of 3 and has 2 steps left; the unseen card 1 still has all 3.
    EXPECT_EQ(q.pending(), 2 + 3);
    sItem *other = q.next();
    ASSERT_EQ(other, d[1]);
    EXPECT_EQ(q.finish(other), 1);
    EXPECT_EQ(q.pending(), 2);
    // finish removes the card without passing it to the callback, unlike a card that is answered
    // to the top.
    EXPECT_TRUE(done.cards.empty());
    std::vector<sItem *> rest;
    while (q.pending() != 0) {
        sItem *s = q.next();
        rest.push_back(s);
        q.answer(s, 1);
    }
    EXPECT_EQ(rest, (std::vector<sItem *>{d[0], d[0]}));
}

TEST(LearnQueue, RemovedCardsLeaveTheRunningQueue)
{
    for (int levels : {1, 3, 5}) {
        Deck d(8);
        Done done;
        CLearnQueue q;
        q.setrandom([] { return 3; });
        fill(q, d, levels, &done);
        for (int i = 0; i < 6 && q.pending() != 0; ++i)
            q.answer(q.next(), i % 3 != 0);
        sItem *current = q.next();
        ASSERT_NE(current, nullptr);
        // Picks a second card that differs from the current one, so that remove gets two distinct
        // cards.
        sItem *other = current == d[2] ? d[5] : d[2];
        int before = q.size();
        q.remove({current, other});
        EXPECT_EQ(q.current(), nullptr);
        EXPECT_EQ(q.hascurrent(), 0);
        EXPECT_EQ(q.answer(current, 1), 0);
        EXPECT_EQ(q.finish(current), 0);
        EXPECT_LT(q.size(), before);
        EXPECT_GE(q.size(), before - 2);
        int steps = 0;
        // The step limit makes a queue that never drains fail the test instead of hanging it.
        while (q.pending() != 0 && steps++ < 1000) {
            sItem *c = q.next();
            ASSERT_NE(c, nullptr);
            ASSERT_NE(c, current);
            ASSERT_NE(c, other);
            q.answer(c, 1);
        }
        EXPECT_EQ(q.pending(), 0) << levels;
        for (sItem *c : done.cards) {
            EXPECT_NE(c, current);
            EXPECT_NE(c, other);
        }
    }
}

TEST(LearnQueue, ResetAfterInterruptedSessionStartsClean)
{
    Deck d(4);
    Done done;
    CLearnQueue q;
    fill(q, d, 5, &done);
    q.setfaillimit(3);
    for (int i = 0; i < 6; ++i)
        q.answer(q.next(), i % 2);
    q.reset();
    EXPECT_EQ(q.size(), 0);
    EXPECT_EQ(q.current(), nullptr);
    // After reset the queue is back at its defaults: no limit, random mode, five levels.
    EXPECT_EQ(q.faillimit(), 0);
    EXPECT_EQ(q.getmode(), CLearnQueue::RANDOMMODE);
    EXPECT_EQ(q.levelcount(), 5);
    fill(q, d, 3);
    std::vector<int> shown;
    while (q.pending() != 0) {
        sItem *s = q.next();
        shown.push_back(d.id(s));
        q.answer(s, 1);
    }
    // 4 cards x 3 levels. The cards carry levels from the broken-off session, so 12 showings prove
    // that filling the queue again makes them new.
    EXPECT_EQ(shown.size(), 12u);
    EXPECT_EQ((std::vector<int>(shown.begin(), shown.begin() + 3)), (std::vector<int>{0, 1, 2}));
    // This fill passes no Done, so an entry here would mean the old callback had survived reset.
    EXPECT_TRUE(done.cards.empty());
}

// A model of the queue that follows the round-by-round description literally: every round is one
// pass over all cards, and the search for a new card starts at the first card every time.
class ReferenceQueue
{
  public:
    ReferenceQueue(int n, int requested, int faillimit, std::function<int()> rnd)
        : lvl(n, -1), cd(n, -1), fail(n, 0), picks(n, 0), maxfail(faillimit), random(rnd)
    {
        gaps = {0, std::min(5 * n, 2), 5, 24, 120, 0};
        levels = 5;
        mode = 0;
        if (requested <= 4) {
            levels = requested;
            mode = requested == 1 ? 1 : 0;
        }
        for (int i = 0; i < n; ++i)
            order.push_back(i);
    }
    // Counts the right answers still needed. With 5 levels, a new card adds 5, a card at level 2
    // adds 3 and a finished one nothing. Random mode counts the cards left.
    int pending() const
    {
        if (mode == 1) return (int)order.size();
        int sum = 0;
        for (int i : order)
            if (lvl[i] < levels) sum += lvl[i] >= 1 ? levels - lvl[i] : levels;
        return sum;
    }
    // Returns a card index, or -1 when nothing is left. A level-mode round has three phases: count
    // down, show at most one new card, then show the due cards. phase and due keep the position
    // between calls.
    int next()
    {
        newpicked = 0;
        if (mode == 1) {
            if (order.empty()) return -1;
            int n = (int)order.size();
            for (;;) {
                // Probes forward from the draw with wrap-around. If all cards are taken, the picks
                // are cleared and a new number is drawn; the queue under test must use up the same
                // number of draws, or the two sequences drift apart.
                int r = random() % n;
                for (int k = 0; k < n; ++k)
                    if (picks[(r + k) % n] == 0) {
                        lastpick = (r + k) % n;
                        picks[lastpick]++;
                        return order[lastpick];
                    }
                std::fill(picks.begin(), picks.begin() + n, 0);
            }
        }
        for (;;) {
            if (phase == 0) {
                tick();
                phase = 1;
            }
            if (phase == 1) {
                // Set before the search, so that after a new card is returned the next call goes
                // on with the due cards of the same round.
                phase = 2;
                nonew = 1;
                for (int i : order)
                    if (lvl[i] < 0) {
                        nonew = 0;
                        newpicked = 1;
                        return i;
                    }
            }
            if (!due.empty()) {
                int i = due.front();
                due.pop_front();
                return i;
            }
            phase = 0;
            // Without this check the loop would go on forever once all cards are finished.
            if (pending() == 0) return -1;
        }
    }
    // Returns 1 when the card went to the callback.
    int answer(int c, int right)
    {
        // Random mode removes by lastpick, not by c, so the answer must belong to the latest next.
        // order and picks are erased together because they share their indices.
        if (mode == 1) {
            if (!right) return 0;
            order.erase(order.begin() + lastpick);
            picks.erase(picks.begin() + lastpick);
            return 1;
        }
        // A first showing puts the card on level 1 whether the answer is right or wrong; the
        // failure count further down still sees a wrong one.
        if (newpicked) {
            lvl[c] = 1;
        } else if (right) {
            lvl[c] = std::min(lvl[c] + 1, levels);
            fail[c] = 0;
        } else {
            lvl[c] = std::max(lvl[c] - 1, 1);
        }
        cd[c] = gaps[lvl[c]];
        bool done = lvl[c] == levels;
        // Reaching the limit lifts the card to the top level, which takes it out of pending and
        // tick just as if it had been learned.
        if (maxfail && !right && ++fail[c] >= maxfail) {
            lvl[c] = levels;
            return 1;
        }
        return done ? 1 : 0;
    }

  private:
    void tick()
    {
        // A round with no new card to show would be empty if no card fell due, so the countdown
        // repeats until one does. alltop stops it when no countdown is running any more.
        do {
            for (int i : order) {
                if (lvl[i] >= 1 && lvl[i] <= levels - 1) cd[i]--;
                // New cards keep their starting countdown of -1 and so never match 0. The level
                // test keeps out finished cards, whose countdown may be 0 from the gap of level 5.
                if (lvl[i] < levels && cd[i] == 0) due.push_back(i);
            }
        } while (nonew && due.empty() && !alltop());
        std::vector<int> v(due.begin(), due.end());
        // Shuffles the due cards with one draw fewer than there are cards: three cards take two
        // draws, a single card takes none.
        for (size_t i = 1; v.size() >= 2 && i < v.size(); ++i)
            std::swap(v[i], v[random() % (i + 1)]);
        due.assign(v.begin(), v.end());
    }
    bool alltop() const
    {
        for (int i : order)
            if (lvl[i] < levels) return false;
        return true;
    }
    // A level of -1 marks a new card, 1 to levels - 1 a card being learned, and levels a finished
    // one.
    std::vector<int> lvl, cd, fail, picks, order, gaps;
    std::deque<int> due;
    int levels, mode, maxfail, phase = 0, nonew = 0, newpicked = 0, lastpick = 0;
    std::function<int()> random;
};

TEST(LearnQueue, AgreesWithRoundByRoundModel)
{
    struct Case {
        int cards, levels, faillimit, rightpercent;
        unsigned seed;
    } cases[] = {
        {3, 3, 0, 100, 1}, {10, 5, 0, 70, 2}, {25, 4, 0, 60, 3}, {40, 5, 4, 50, 4},  {7, 2, 2, 40, 5},
        {30, 1, 0, 50, 6}, {60, 3, 3, 75, 7}, {1, 5, 0, 30, 8},  {120, 5, 0, 85, 9}, {15, 5, 20, 20, 10},
    };
    for (const Case &c : cases) {
        // g1 and g2 share a seed, so the queue and the model see the same draws as long as both
        // draw equally often. The answers come from a generator of their own and do not disturb
        // that.
        std::mt19937 g1(c.seed), g2(c.seed), answers(c.seed * 31 + 1);
        Deck d(c.cards);
        Done done;
        CLearnQueue q;
        q.setrandom([&] { return (int)(g1() & 0x7fff); });
        fill(q, d, c.levels, &done);
        q.setfaillimit(c.faillimit);
        ReferenceQueue ref(c.cards, c.levels, c.faillimit, [&] { return (int)(g2() & 0x7fff); });

        size_t handed = 0;
        for (int step = 0; step < 100000; ++step) {
            // Compared at each step, so a failure names the first step where the two part.
            ASSERT_EQ(q.pending(), ref.pending()) << "seed " << c.seed << " step " << step;
            if (ref.pending() == 0) break;
            int want = ref.next();
            sItem *got = q.next();
            ASSERT_EQ(d.id(got), want) << "seed " << c.seed << " step " << step;
            int right = (int)(answers() % 100) < c.rightpercent ? 1 : 0;
            // Both sides get the same answer, and handed adds up the model's finished cards to
            // check the number of callbacks so far.
            handed += ref.answer(want, right);
            q.answer(got, right);
            ASSERT_EQ(done.cards.size(), handed) << "seed " << c.seed << " step " << step;
        }
        EXPECT_EQ(q.pending(), 0);
    }
}

} // namespace
