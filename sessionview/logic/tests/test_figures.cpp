// Countdown steps, time texts, progress and the summary figures.
#include "CountdownMath.h"
#include "SessionState.h"
#include "SessionTexts.h"
#include "SummaryFigures.h"
#include "library/StatRec.h"

#include <gtest/gtest.h>

#include <string>

TEST(Countdown, StepsAndClamps)
{
    // The step is the percentage lost per tick at ten ticks a second: 100 / (20 x 10) = 0.5.
    EXPECT_FLOAT_EQ(countdownstep(20), 0.5f);
    EXPECT_FLOAT_EQ(countdownstep(2), 5.0f);
    EXPECT_FLOAT_EQ(countdownstep(120), float(100.0 / 1200.0));

    // 20 s empties in exactly 200 ticks and reports once.
    float v = 100.0f;
    int ticks = 0, ranout = 0, reports = 0;
    while (v > 0.0f) {
        v = countdowntick(v, 20, ranout);
        ticks++;
        // Summing ranout on every tick shows that it is 1 on one tick and 0 on the others. The
        // step 0.5 is exact in binary, so no rounding error adds a tick.
        reports += ranout;
    }
    EXPECT_EQ(ticks, 200);
    EXPECT_EQ(reports, 1);

    struct {
        float in, out;
    } bars[] = {{-3.0f, 0.0f}, {0.0f, 0.0f}, {55.5f, 55.5f}, {100.0f, 100.0f}, {250.0f, 100.0f}};
    for (auto &b : bars)
        EXPECT_EQ(clampbar(b.in), b.out);

    struct {
        int startx, x, value;
    } drags[] = {{100, 110, 25}, {100, 109, 24}, {100, 91, 16},
                 {100, 100, 20}, {100, 101, 20}, {100, 99, 20}};
    // Two pixels make one second, truncated towards zero: 9 pixels right add 4, 9 left take off 4,
    // and a single pixel either way changes nothing.
    for (auto &d : drags)
        EXPECT_EQ(dragvalue(20, d.startx, d.x), d.value) << d.x - d.startx;
    // dragvalue itself has no bounds: 20 - 250 = -230 and 20 + 450 = 470 are brought into range by
    // clampint.
    EXPECT_EQ(clampint(dragvalue(20, 500, 0), COUNTDOWN_MIN_SECONDS, COUNTDOWN_MAX_SECONDS), 2);
    EXPECT_EQ(clampint(dragvalue(20, 0, 900), COUNTDOWN_MIN_SECONDS, COUNTDOWN_MAX_SECONDS), 120);
}

// Whole days are dropped: 90000 s is 25 hours and shows as one.
TEST(SessionTexts, TimeTextWrapsAtADay)
{
    struct {
        int s;
        const char *text;
    } cases[] = {
        {0, "00:00:00"}, {3725, "01:02:05"}, {90000, "01:00:00"}, {754, "00:12:34"}, {86399, "23:59:59"}};
    for (auto &c : cases)
        EXPECT_STREQ(timetext(c.s), c.text) << c.s;
    const char *first = timetext(1);
    timetext(2);
    EXPECT_STREQ(first, "00:00:02"); // one shared buffer
}

TEST(SessionTexts, ProgressOfAPhase)
{
    SessionProgress p;
    p.range(10);
    // The maximum is one less than the count, so that the first card shows an empty bar and the
    // last a full one. With 7 of 10 left the value is 3, the text counts from 1 as "4/10", and the
    // fraction is 3/9.
    EXPECT_EQ(p.maximum, 9.0f);
    struct {
        int left;
        float value;
        const char *text;
        float fraction;
    } cases[] = {{10, 0.0f, "1/10", 0.0f}, {7, 3.0f, "4/10", 3.0f / 9.0f}, {1, 9.0f, "10/10", 1.0f}};
    for (auto &c : cases) {
        p.remaining(c.left);
        EXPECT_EQ(p.value, c.value);
        EXPECT_EQ(p.text(), c.text);
        EXPECT_FLOAT_EQ(p.fraction(), c.fraction);
    }
    p.range(1); // a single card: no span, the bar is empty until it is done
    p.remaining(1);
    EXPECT_EQ(p.text(), "1/1");
    EXPECT_EQ(p.fraction(), 0.0f);
}

TEST(SessionTexts, Tooltips)
{
    SessionProgress p;
    p.range(10);
    p.remaining(7);
    // 3 items are repeated and 1 of them waits for the drill, so the rate is (3 - 1) / 3.
    EXPECT_EQ(progresstooltiptext(p, 7, 1),
              "Total items to repeat: 10\nItems repeated: 3\nItems to repeat: 7\n"
              "Items to drill: 1\nCurrent ret. rate 66.67%");
    EXPECT_NE(progresstooltiptext(p, 0, 1).find("rate 0.00%"), std::string::npos); // drill phase
    p.remaining(10);
    // Nothing is repeated yet, so the rate must come out as 0 without a division by zero.
    EXPECT_NE(progresstooltiptext(p, 10, 0).find("rate 0.00%"), std::string::npos);
    EXPECT_EQ(
        timetooltiptext(120, 30, 0.0f),
        "Repetition time: 00:02:00\nDrill time: 00:00:30\nTotal time: 00:02:30\nCurrent avg. time: 0.00s");
    // Only the repetition time is averaged: 120 / 3 = 40, whereas the total of 150 would give 50.
    EXPECT_NE(timetooltiptext(120, 30, 3.0f).find("40.00s"), std::string::npos);
}

// Joins the offset and value of each row into one string, so that a single comparison covers the
// order, the positions and the figures. Labels are not compared, and a space follows every row,
// the last included.
static std::string values(const std::vector<SummaryRow> &rows)
{
    std::string s;
    for (auto &r : rows)
        s += std::to_string(r.r) + "=" + r.value + " ";
    return s;
}

TEST(Summary, LearnDrillAndRepetitionRows)
{
    SessionCounts learn;
    learn.sessionsize = 10, learn.learned = 8, learn.putback = 2, learn.answers = 30, learn.seconds = 600;
    // 600 / 30 = 20 s per card, times 3 repetitions is 60 s per item; the quotient is 8 x 3 / 30 =
    // 0.8.
    EXPECT_EQ(values(learnsummary(learn, 3)),
              "110=10 130=8 150=2 170=30 210=00:10:00 230=20.00 250=60.00 270=80.00% ");

    SessionCounts drill;
    drill.sessionsize = 10, drill.answers = 12, drill.correct = 9, drill.putback = 1, drill.seconds = 90;
    // 12 - 9 = 3 failed, and with 1 pushed over a base of 10 the retention is 60 %; 90 / 12 = 7.5
    // s per card.
    EXPECT_EQ(values(drillsummary(drill)),
              "110=10 130=9 150=3 170=1 190=12 230=00:01:30 250=7.50 270=60.00% ");

    SessionCounts negative;
    negative.sessionsize = 10, negative.answers = 6, negative.correct = 2, negative.putback = 3;
    // 4 failed and 3 pushed over a base of 6 would give 1 - 7/6, below zero, so the row shows 0.
    EXPECT_EQ(drillsummary(negative)[7].value, "0.00%");
    EXPECT_EQ(drillsummary(negative)[2].value, "4");

    sStatRec rec{};
    rec.time = 754, rec.time_rep = 600, rec.ret_rate = 0.857f, rec.avg_time_it = 12.5f, rec.nit_rep = 48;
    rec.nit_drill = 7;
    // The drill time is not stored but derived: 754 - 600 = 154 s, or 00:02:34.
    EXPECT_EQ(values(repsummary(rec)),
              "110=48 130=7 170=00:10:00 190=00:02:34 210=00:12:34 250=12.50s 270=85.70% ");
    rec.time = 90000;
    EXPECT_EQ(repsummary(rec)[4].value, "01:00:00");
}

TEST(Summary, NoAnswersOrNoCardsGiveZero)
{
    struct {
        int failed, pushed, answers, size;
        float r;
    } cases[] = {
        {0, 0, 0, 10, 0.0f},  // no answers
        {1, 0, 3, 0, 0.0f},   // no cards: 1/0 is infinite, the rate negative
        {0, 0, 3, 0, 0.0f},   // 0/0 is not a number
        {3, 1, 12, 10, 0.6f}, // min(answers, size) = 10
        {1, 0, 4, 10, 0.75f}, // min = 4
    };
    for (auto &c : cases)
        EXPECT_FLOAT_EQ(drillretention(c.failed, c.pushed, c.answers, c.size), c.r);
    EXPECT_EQ(learnaverage(100, 0), 0.0f);
    EXPECT_EQ(learnquotient(5, 3, 0), 0.0f);
    SessionCounts none;
    EXPECT_EQ(values(learnsummary(none, 3)),
              "110=0 130=0 150=0 170=0 210=00:00:00 230=0.00 250=0.00 270=0.00% ");
    EXPECT_STREQ(summarytitle(2), "Repetition");
    EXPECT_EQ(summarytitle(3), nullptr);
}

// These are globals, so the opening checks hold only while tests run earlier in the same process
// leave them cleared.
TEST(SessionState, CurrentDatabaseAndCounters)
{
    EXPECT_EQ(sessionkind, SESSION_NONE);
    EXPECT_EQ(curdb(), nullptr);
    EXPECT_EQ(shownitem, nullptr);
    EXPECT_TRUE(repallqueue.empty());
    // The address serves only as a distinct pointer value to compare. It is no real CDbTree and
    // must not be dereferenced, so the test resets curdb before it ends.
    CDbTree *fake = reinterpret_cast<CDbTree *>(&repanswers);
    setcurdb(fake);
    EXPECT_EQ(curdb(), fake);
    setcurdb(nullptr);
}
