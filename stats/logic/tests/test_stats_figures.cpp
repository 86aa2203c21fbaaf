// Axis ticks and scales, grade buckets and completion classes, the non-zero mean and deviation,
// and the summary lines of every statistics page.
#include "PlotAxes.h"
#include "StatFigures.h"
#include "StatFixture.h"
#include "library/DbTree.h"
#include "library/Item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
sRepRecord side(int nd, int in)
{
    sRepRecord r;
    r.ND = nd;
    r.In = in;
    return r;
}

} // namespace

using namespace statfixture;

TEST(PlotAxes, ScaleRowsAndTheirExtension)
{
    struct {
        long long datamax, max, step;
    } rows[] = {{-32767, 10, 2},
                {0, 10, 2},
                {10, 10, 2},
                {11, 25, 5},
                {76, 100, 20},
                {7500, 7500, 1500},
                {50000, 50000, 10000},
                {50001, 75000, 15000}, // beyond the old table the pattern goes on
                {75001, 100000, 20000},
                {2500000, 2500000, 500000},
                {7500000000LL, 7500000000LL, 1500000000LL}};
    for (auto &r : rows) {
        sScale s = scalefor(r.datamax);
        EXPECT_EQ(s.max, r.max) << r.datamax;
        EXPECT_EQ(s.step, r.step) << r.datamax;
        EXPECT_EQ(s.ticks, 5);
    }
    EXPECT_EQ(plotmax({}), -32767);
    EXPECT_EQ(plotmax({3.0f, 10.9f, 2.0f}), 10); // truncated: scale 10, the point just above the top
    EXPECT_GT(scalefor(plotmax({1e30f})).max, 0);
    EXPECT_EQ(valuerow(5.0f, 0, 100, 50), 100); // no scale: the base row, no division by zero
    EXPECT_EQ(valuerow(5.0f, 10, 100, 50), 75);
}

TEST(PlotAxes, TimeTicks)
{
    float d = -1;
    // A future axis of 30 days over 600 px: minor every 10, major every 40, 0 .. 28 labelled.
    std::vector<sTick> t = timeticks(30, 600, 1, d);
    ASSERT_EQ(t.size(), 60u);
    EXPECT_FLOAT_EQ(d, 20.0f);
    EXPECT_EQ(t[1].pos, 10);
    EXPECT_FALSE(t[1].major);
    EXPECT_EQ(t[4].pos, 40);
    EXPECT_EQ(t[4].value, 2);
    EXPECT_EQ(t[56].value, 28);
    EXPECT_EQ(t.back().pos, 590);

    // A past axis of 7 days: -7 .. -1, then 0 at the right end.
    t = timeticks(7, 280, -1, d);
    std::vector<long long> labels;
    for (const sTick &k : t)
        if (k.labelled) labels.push_back(k.value);
    EXPECT_EQ(labels, (std::vector<long long>{-7, -6, -5, -4, -3, -2, -1, 0}));
    EXPECT_EQ(t.back().pos, 280);

    // 365 days: 73 minor intervals, -365, -345, ..., -5, 0.
    t = timeticks(365, 730, -1, d);
    EXPECT_EQ(t.size(), 74u);
    labels.clear();
    for (const sTick &k : t)
        if (k.labelled) labels.push_back(k.value);
    EXPECT_EQ(labels.front(), -365);
    EXPECT_EQ(labels[1], -345);
    EXPECT_EQ(labels[labels.size() - 2], -5);
    EXPECT_EQ(labels.back(), 0);

    // Unknown day counts and empty widths give no axis and no pixels per day.
    EXPECT_TRUE(timeticks(1, 600, 1, d).empty());
    EXPECT_EQ(d, 0.0f);
    EXPECT_TRUE(timeticks(30, 0, -1, d).empty());
    // Mode 0 draws ticks only.
    for (const sTick &k : timeticks(30, 600, 0, d))
        EXPECT_FALSE(k.labelled);
}

// Labels centred on their ticks are taken from left to right: one is left out only where it would
// overlap the one kept before it, or the closing label of a past axis, which always stays.
TEST(PlotAxes, LabelsLeftOutOnlyWhereTheyWouldOverlap)
{
    struct Case {
        const char *what;
        std::vector<int> pos, width;
        bool keeplast;
        std::vector<int> kept; // the labelled flags afterwards
        int gap = 0;
    } cases[] = {
        {"closer than a space", {0, 21, 42}, {20, 20, 20}, false, {1, 0, 1}, 4},
        {"a space apart", {0, 24, 48}, {20, 20, 20}, false, {1, 1, 1}, 4},
        {"-5 a pixel before the closing 0", {0, 30, 60, 70}, {20, 20, 10, 8}, true, {1, 1, 0, 1}, 4},
        {"apart", {0, 30, 60}, {20, 20, 20}, false, {1, 1, 1}},
        {"touching", {0, 20, 40}, {20, 20, 20}, false, {1, 1, 1}},
        {"one pixel over", {0, 19, 38}, {20, 20, 20}, false, {1, 0, 1}},
        {"a wide one drops its neighbour only", {0, 30, 55, 80}, {20, 34, 20, 20}, false, {1, 1, 0, 1}},
        {"the closing label stays", {0, 30, 60, 70}, {20, 20, 20, 8}, true, {1, 1, 0, 1}},
        {"without it the last goes", {0, 30, 60, 70}, {20, 20, 20, 8}, false, {1, 1, 1, 0}},
    };
    for (const Case &c : cases) {
        std::vector<sTick> ticks;
        for (int p : c.pos)
            ticks.push_back({p, 1, 1, 0});
        thinlabels(ticks, c.width, c.keeplast, c.gap);
        std::vector<int> kept;
        for (const sTick &t : ticks)
            kept.push_back(t.labelled);
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

TEST(PlotAxes, ValueTicks)
{
    std::vector<sTick> t = valueticks(scalefor(10), 250);
    ASSERT_EQ(t.size(), 25u);
    std::vector<long long> labels;
    for (const sTick &k : t)
        if (k.labelled) labels.push_back(k.value);
    EXPECT_EQ(labels, (std::vector<long long>{2, 4, 6, 8}));
    EXPECT_EQ(t[5].pos, 50);
    EXPECT_TRUE(valueticks({0, 0, 5}, 250).empty());
}

TEST(StatFigures, GradeBucketsAndCompletionClasses)
{
    struct {
        int nd, in, bucket, cls;
    } cases[] = {{5, 0, 0, 0},  {5, 29, 0, 7},   {5, 30, 1, 8},    {5, 179, 5, 47}, {5, 180, 6, -1},
                 {5, -4, 0, 0}, {0, 10, -1, -1}, {-3, 10, -1, -1}, {5, 3, 0, 0},    {5, 4, 0, 1},
                 {5, 7, 0, 1},  {5, 8, 0, 2},    {5, 176, 5, 46},  {5, 177, 5, 47}, {5, 100000, 6, -1}};
    for (auto &c : cases) {
        EXPECT_EQ(gradebucket(side(c.nd, c.in)), c.bucket) << c.nd << " " << c.in;
        EXPECT_EQ(completionclass(side(c.nd, c.in)), c.cls) << c.nd << " " << c.in;
    }
}

TEST(StatFigures, MeanAndDeviationOfNonZeroValues)
{
    struct {
        std::vector<float> v;
        float mean, dev;
    } cases[] = {{{}, 0, 0},
                 {{0, 0, 0}, 0, 0},
                 {{0, 80, 0, 90}, 85, 5},
                 {{2, 4, 4, 4, 5, 5, 7, 9}, 5, 2},
                 {{-1, 1}, 0, 1}};
    for (auto &c : cases) {
        EXPECT_FLOAT_EQ(meannonzero(c.v), c.mean);
        EXPECT_FLOAT_EQ(stdevnonzero(c.v), c.dev);
    }
}

TEST(StatFigures, InfoLineFormats)
{
    EXPECT_EQ(cycleline("Cycle time", 12), "@S18@bCycle time:@r@S18 12 days");
    EXPECT_EQ(meanline("Average retention rate", 87.5f, 4.2f, "%"),
              "@S18@bAverage retention rate: @r@S18 87.50 \xC2\xB1 4.20 %");
    EXPECT_EQ(meanline("Average time per item", 3.0f, 0.5f, "s"),
              "@S18@bAverage time per item: @r@S18 3.00 \xC2\xB1 0.50 s");
    EXPECT_EQ(meanline("Average time/session", 1.0f, 0.0f, "min"),
              "@S18@bAverage time/session: @r@S18 1.00 \xC2\xB1 0.00 min");
    EXPECT_EQ(meanline("x", 1.0f, 2.0f, nullptr), "@S18@bx: @r@S18 1.00 \xC2\xB1 2.00");
    EXPECT_EQ(hoursline("Cumlated session time (total)", 125.7f),
              "@S18@bCumlated session time (total): @r@S18 02:05 hours");
    EXPECT_EQ(efficiencyline("e", 1.0), "@S18@be: @r@S18 1.00 ");
}

TEST(StatFigures, EveryPageOfAFixtureDatabase)
{
    FixedClock clock(NOON);
    CDbTree db;
    statfixture::fill(db);

    sStatFigures f;
    computestats(db, 30, f);
    ASSERT_EQ(f.schedule.size(), 30u);
    EXPECT_EQ(f.schedule[0], 1);
    EXPECT_EQ(f.schedule[3], 2);
    EXPECT_EQ(f.schedule[29], 0);
    EXPECT_EQ(f.cumschedule.back(), 3); // active cards due within the frame, overdue included
    EXPECT_EQ(f.info[0], std::vector<std::string>{"@S18@bCycle time:@r@S18 45 days"});

    ASSERT_EQ(f.grades.size(), 365u);
    EXPECT_EQ(std::vector<float>(f.grades.begin(), f.grades.begin() + 8),
              (std::vector<float>{2, 1, 0, 1, 0, 0, 1, 0}));
    ASSERT_EQ(f.completion.size(), 365u);
    EXPECT_FLOAT_EQ(f.completion[1], 50.0f); // 5 and 7 days of 4 cards below 180
    EXPECT_FLOAT_EQ(f.completion[10], 25.0f);
    EXPECT_FLOAT_EQ(f.completion[24], 25.0f);

    ASSERT_EQ(f.retention.size(), 30u);
    EXPECT_FLOAT_EQ(f.retention[3], 85.0f); // two sessions on one day are averaged
    EXPECT_FLOAT_EQ(f.retention[0], 80.0f);
    EXPECT_EQ(f.info[1][0], "@S18@bAverage retention rate: @r@S18 82.50 \xC2\xB1 2.50 %");
    EXPECT_EQ(f.info[1].size(), 3u);

    // 600 + 3000 + 1542 seconds in the frame = 85.7 minutes; the oldest session lies outside.
    EXPECT_FLOAT_EQ(f.sessiontime[3], 4542.0f / 60.0f);
    EXPECT_FLOAT_EQ(f.cumsession[0], (4542.0f / 60.0f + 10.0f) / 60.0f);
    EXPECT_FLOAT_EQ(f.cumsession[29], 0.0f);
    EXPECT_EQ(f.info[3][1], "@S18@bCumlated session time (total): @r@S18 01:25 hours");
    EXPECT_EQ(f.info[3][2], "@S18@bCumlated repetition time: @r@S18 00:34 hours");

    EXPECT_EQ(f.repeated[3], 30.0f);
    EXPECT_EQ(f.drilled[3], 5.0f);
    EXPECT_EQ(f.info[4][2], "@S18@bRepetition efficiency (retention rate calculated): @r@S18 0.83 ");

    EXPECT_EQ(f.learned[2], 2.0f);
    EXPECT_EQ(f.learned[20], 1.0f);
    EXPECT_EQ(f.cumlearned[0], 3.0f);
    EXPECT_EQ(f.cumlearned[21], 0.0f);

    // One week: every page but the grades has 7 entries.
    computestats(db, 7, f);
    EXPECT_EQ(f.schedule.size(), 7u);
    EXPECT_EQ(f.learned.size(), 7u);
    EXPECT_EQ(f.grades.size(), 365u);
}

TEST(StatFigures, EmptyDatabaseAndEmptyFrame)
{
    FixedClock clock(NOON);
    CDbTree db;
    sStatFigures f;
    computestats(db, 0, f); // no frame: taken as one day, nothing divides by zero
    EXPECT_EQ(f.days, 1);
    computestats(db, 30, f);
    EXPECT_EQ(f.info[0][0], "@S18@bCycle time:@r@S18 0 days");
    for (float v : f.completion)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(f.info[1][0], "@S18@bAverage retention rate: @r@S18 0.00 \xC2\xB1 0.00 %");
    EXPECT_EQ(f.info[4][2], "@S18@bRepetition efficiency (retention rate calculated): @r@S18 1.00 ");
    EXPECT_EQ(f.info[3][1], "@S18@bCumlated session time (total): @r@S18 00:00 hours");
}

#include "StatExport.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

TEST(StatExport, ProposedFileNames)
{
    const struct {
        std::string name, want;
    } cases[] = {
        {"Vocab 2", "stat_Vocab_2.csv"},
        {"A/B:c", "stat_A_B_c.csv"},
        {"", "stat_.csv"},
        // DEL stays; the other control bytes do not.
        {std::string("a\x7f"
                     "b"),
         "stat_a\x7f"
         "b.csv"},
        {std::string("\x7f\x7e\x80"), "stat_\x7f__.csv"},
        {std::string("t\tab\x01"), "stat_t_ab_.csv"},
        // Each byte of a non-ASCII character.
        {"дом", "stat_______.csv"},
        {"../x", "stat____x.csv"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(statexportname(c.name), c.want) << c.name;
}

TEST(StatExport, AnythingAtThePathCountsAsTaken)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("statexport-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const std::string file = dir / "f.csv", locked = dir / "locked.csv", link = dir / "dangling.csv";
    EXPECT_EQ(pathtaken(file), 0);
    std::FILE *f = std::fopen(file.c_str(), "w");
    ASSERT_TRUE(f);
    std::fclose(f);
    EXPECT_EQ(pathtaken(file), 1);
    // A file that cannot be read is still there to be overwritten.
    fs::copy_file(file, locked);
    fs::permissions(locked, fs::perms::none);
    EXPECT_EQ(pathtaken(locked), 1);
    fs::create_symlink(dir / "nowhere", link);
    EXPECT_EQ(pathtaken(link), 1);
    EXPECT_EQ(pathtaken(dir.string()), 1);
    fs::remove_all(dir);
}
