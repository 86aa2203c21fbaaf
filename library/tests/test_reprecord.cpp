/*
 * Pins the arithmetic that turns a grade into a card's next due day. A grade first adjusts the
 * ease factor ef, then the interval In is computed from the previous interval, the repetition
 * number n, the new ef and the wanted retention, and ND becomes today plus In. Tests that involve
 * dates hold the clock still, so today() cannot change between grading and checking. The maximum
 * interval is a global setting, which is why tests that grade set it themselves; 0 means no cap.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "RepRecord.h"
#include "testsupport/FixedClock.h"

static const time_t NOON = 1236988800 + 43200; // 2009-03-14 12:00 UTC, day 14317

// The factor stays flat at both ends: 0.5 gives the same as 0.6, and 1.0 the same as 0.99.
TEST(RepRecord, RetentionFactorTable)
{
    struct Case {
        float r;
        float k;
    } cases[] = {
        {0.5f, 2.5842433f}, {0.6f, 2.5842433f},  {0.7f, 1.8520609f},  {0.8f, 1.2645456f}, {0.85f, 1.0f},
        {0.9f, 0.7393852f}, {0.95f, 0.4572460f}, {0.99f, 0.1296924f}, {1.0f, 0.1296924f},
    };
    for (const Case &c : cases)
        EXPECT_FLOAT_EQ(retentionfactor(c.r), c.k) << c.r;
    // Exact equality is wanted here, because at 0.85 the factor must leave the plain ef growth
    // untouched.
    EXPECT_EQ(retentionfactor(0.85f), 1.0f);
}

TEST(RepRecord, GradeChangesEFactorAndCounts)
{
    FixedClock clock(NOON);
    setmaxinterval(0);
    // Grades 1 to 5 change ef by -0.54, -0.32, -0.14, 0 and +0.1, and the result is held within
    // 1.3 and 2.5: 1.5 with grade 1 would be 0.96 and becomes 1.3.
    struct Case {
        int q;
        float before;
        float after;
        int lapse;
    } cases[] = {
        {1, 2.5f, 1.96f, 1}, {2, 2.5f, 2.18f, 1}, {3, 2.5f, 2.36f, 0}, {4, 2.5f, 2.5f, 0},
        {5, 2.5f, 2.5f, 0},  {5, 2.0f, 2.1f, 0},  {3, 1.3f, 1.3f, 0},  {1, 1.5f, 1.3f, 1},
    };
    for (const Case &c : cases) {
        sRepRecord r;
        r.reset();
        r.ef = c.before;
        r.n = 10;
        r.NR = 12;
        r.In = 100;
        r.grade(c.q, 0.85f);
        EXPECT_NEAR(r.ef, c.after, 1e-6) << "grade " << c.q << " from " << c.before;
        EXPECT_EQ(r.nrs, c.lapse);
        EXPECT_EQ(r.NR, 13);
        // A lapse restarts n at 1, while NR goes on counting every repetition.
        EXPECT_EQ(r.n, c.lapse ? 1 : 11);
        if (c.lapse) {
            EXPECT_EQ(r.In, 1);
        }
        EXPECT_EQ(r.ND, today() + r.In);
        // 1.3f is slightly below the decimal 1.3, so the bound is the float value widened to
        // double.
        EXPECT_GE(double(r.ef), double(1.3f));
        EXPECT_LE(r.ef, 2.5f);
    }
}

TEST(RepRecord, IntervalSequences)
{
    FixedClock clock(NOON);
    setmaxinterval(0);
    // The values fit In * (1 + (ef - 1) * k), rounded, with k from retentionfactor(). For
    // retention 0.9 and ef 2.5 that is 4 * 2.109 = 8.44, so 8. The ef already changed by the
    // current grade counts: with grade 3, 9 * 2.08 = 18.72 gives 19, where the earlier 2.22 would
    // give 20.
    struct Case {
        float r;
        int q;
        std::vector<int> intervals;
        std::vector<float> efs;
    } cases[] = {
        {0.85f, 4, {4, 10, 25, 63, 158, 395}, {2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f}},
        {0.85f, 3, {4, 9, 19, 37, 67, 111}, {2.36f, 2.22f, 2.08f, 1.94f, 1.80f, 1.66f}},
        {0.9f, 4, {4, 8, 17, 36, 76, 160}, {2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f}},
        {0.95f, 4, {4, 7, 12, 20, 34, 57}, {2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 2.5f}},
    };
    for (const Case &c : cases) {
        sRepRecord r;
        r.reset();
        r.n = 1; // just learned
        r.NR = 1;
        for (size_t i = 0; i < c.intervals.size(); ++i) {
            r.grade(c.q, c.r);
            EXPECT_EQ(r.In, c.intervals[i]) << "retention " << c.r << " grade " << c.q << " step " << i;
            EXPECT_NEAR(r.ef, c.efs[i], 1e-5);
            EXPECT_EQ(r.ND, today() + r.In);
        }
    }
}

TEST(RepRecord, IntervalEdges)
{
    // The arguments are previous interval, repetition number, ef and retention. Repetitions 1 and
    // 2 give 1 and 4 days whatever the previous interval was.
    EXPECT_EQ(sRepRecord::interval(4, 3, 2.5f, 0.85f), 10);
    EXPECT_EQ(sRepRecord::interval(25, 5, 2.5f, 0.85f), 63); // 62.5 rounds up
    EXPECT_EQ(sRepRecord::interval(1, 3, 1.3f, 0.99f), 2);   // plus-one rule
    EXPECT_EQ(sRepRecord::interval(0, 3, 2.5f, 0.85f), 1);
    EXPECT_EQ(sRepRecord::interval(500, 1, 2.5f, 0.85f), 1);
    EXPECT_EQ(sRepRecord::interval(500, 2, 2.5f, 0.85f), 4);
    // Damaged values give a bounded interval instead of an overflow.
    int big = sRepRecord::interval(2000000000, 7, 2.5f, 0.6f);
    // The plain product here would be about 9.75 billion, beyond a 32-bit int.
    EXPECT_GT(big, 0);
    EXPECT_LE(big, 1000000);
    // Converting NaN to int is undefined in C++, so it has to be caught before the conversion.
    EXPECT_GT(sRepRecord::interval(10, 7, std::numeric_limits<float>::quiet_NaN(), 0.85f), 0);
}

TEST(RepRecord, CapKnowWellAndLapse)
{
    FixedClock clock(NOON);
    sRepRecord r;
    r.reset();
    r.n = 6;
    r.In = 158;
    setmaxinterval(365);
    // 158 * 2.5 = 395 is cut to 365, and the cut value is stored as In, so the next growth starts
    // from it.
    r.grade(4, 0.85f);
    EXPECT_EQ(r.In, 365);
    EXPECT_EQ(r.ND, today() + 365);
    r.grade(4, 0.85f);
    EXPECT_EQ(r.In, 365);
    setmaxinterval(0);
    r.grade(4, 0.85f);
    EXPECT_EQ(r.In, 913); // grows from the capped value

    r.grade(1, 0.85f);
    EXPECT_EQ(r.n, 1);
    EXPECT_EQ(r.In, 1);
    EXPECT_EQ(r.ND, today() + 1);

    sRepRecord fresh;
    fresh.reset();
    fresh.knowwell();
    EXPECT_EQ(fresh.ND, today() + 180);
    EXPECT_EQ(fresh.In, 180);
    EXPECT_EQ(fresh.n, 0);
    EXPECT_EQ(fresh.NR, 0);
    // knowwell() leaves n at 0, so this grade counts as the first repetition and gives 1 day
    // instead of growing from 180.
    fresh.grade(3, 0.85f);
    EXPECT_EQ(fresh.n, 1);
    EXPECT_EQ(fresh.In, 1);
}

TEST(RepRecord, ResetAndFlags)
{
    FixedClock clock(NOON);
    sRepRecord r;
    r.reset();
    EXPECT_EQ(r.ef, 2.5f);
    EXPECT_EQ(r.ED, qztime(NOON));
    EXPECT_EQ(r.isnew(), 1);
    EXPECT_EQ(r.active(), 1);
    // The complement of a day is negative, ~14317 being -14318, so a postponed card is told apart
    // from a new one, whose ND is 0.
    r.ND = ~today();
    EXPECT_EQ(r.isnew(), 0);
    r.setactive(0);
    EXPECT_EQ(r.active(), 0);
}
