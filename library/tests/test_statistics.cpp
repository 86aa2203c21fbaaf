/*
 * Checks the numbers kept about sessions: one record's counters, rates and text lines, the session
 * timer, and the history that groups records into days. Each test first sets up a FixedClock at
 * NOON, since reset() dates a record by it and the timer sees only the seconds that advance()
 * adds. The series tests fill records by hand and compare what dayseries() makes of them, with
 * today at index 0 and older days after it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "StatHistory.h"
#include "testsupport/FixedClock.h"

static const time_t NOON = 1236988800 + 43200; // 2009-03-14 12:00 UTC

// reset() has to come first: it zeroes the counters and dates the record now, and the three given
// values then overwrite their fields.
static sStatRec record(time_t date, int nrep, float rate)
{
    sStatRec r;
    r.reset();
    r.date = qztime(date);
    r.nit_rep = nrep;
    r.ret_rate = rate;
    return r;
}

TEST(StatRec, CountsTimesAndRates)
{
    FixedClock clock(NOON);
    sStatRec r;
    r.reset();
    EXPECT_EQ(r.date, qztime(NOON));
    r.countrep(1);
    r.countrep(0);
    r.countdrill(0);
    EXPECT_EQ(r.nit_rep, 2);
    EXPECT_EQ(r.nit_repexp, 1);
    EXPECT_EQ(r.nit_repnew, 1);
    EXPECT_EQ(r.nit_drill, 1);
    EXPECT_EQ(r.nit_drillnew, 1);
    r.addreptime(240);
    r.adddrilltime(60);
    EXPECT_EQ(r.time, 300);
    EXPECT_EQ(r.time_rep, 240);
    // With no items repeated the average is 0 rather than 120 divided by zero.
    r.setrates(120, 0, 0);
    EXPECT_EQ(r.avg_time_it, 0.0f);
    // 100 seconds over 8 items give 12.5 each, and 2 failed of 8 give (8 - 2) / 8 = 0.75.
    r.setrates(100, 8, 2);
    EXPECT_EQ(r.avg_time_it, 12.5f);
    EXPECT_EQ(r.ret_rate, 0.75f);
}

TEST(StatRec, TextAndCsvLines)
{
    FixedClock clock(NOON);
    sStatRec r;
    r.reset();
    EXPECT_EQ(r.xmltext(), "<stat date=\"1237032000\" time=\"0\" time_rep=\"0\" avg_time_it=\"0.000000\" "
                           "ret_rate=\"0.000000\" nit_rep=\"0\" nit_drill=\"0\" nit_repexp=\"0\" "
                           "nit_drillexp=\"0\" nit_repnew=\"0\" nit_drillnew=\"0\"/>");
    r.addreptime(240);
    r.adddrilltime(60);
    for (int i = 0; i < 8; ++i)
        r.countrep(i < 5);
    r.countdrill(1);
    r.countdrill(0);
    r.setrates(100, 8, 2);
    // The drill time is derived as 300 - 240 = 60 seconds, and the average of 12.5 seconds is
    // rounded up to 13.
    EXPECT_EQ(r.csvline(), "\"2009-03-14\",\"00:05:00\",\"00:04:00\",\"00:01:00\",\"00:00:13\",\"75.00\","
                           "\"8\",\"2\",\"5\",\"1\",\"3\",\"1\"\n");
    EXPECT_EQ(std::string(sStatRec::csvheadertext()),
              "\"Date\",\"Session time\",\"Repetition time\",\"Drill time\",\"Average time per item\","
              "\"Retention rate\",\"Nr. items repeated\",\"Nr. items drilled\",\"Nr. items acquainted "
              "repeated\",\"Nr. items acquainted drilled\",\"Nr. items new repeated\",\"Nr. items new "
              "drilled\"\n");

    sStatRec odd = r;
    odd.ret_rate = 1.0f;
    // 90000 seconds are 25 hours; the output wraps after 24 and shows 01:00:00.
    odd.time = 90000;
    odd.time_rep = 90000;
    odd.avg_time_it = 2.5f;
    EXPECT_NE(odd.csvline().find("\"01:00:00\",\"01:00:00\",\"00:00:00\",\"00:00:03\",\"100.00\""),
              std::string::npos);
    // Values read from a damaged file: times before 1970 and a negative drill time show as zero.
    odd.date = -1;
    odd.time = -1;
    odd.time_rep = 0;
    odd.avg_time_it = -4.0f;
    EXPECT_EQ(odd.csvline().substr(0, 56),
              "\"1970-01-01\",\"00:00:00\",\"00:00:00\",\"00:00:00\",\"00:00:00\"");
}

TEST(SessionTimer, StatesAndTotals)
{
    FixedClock clock(NOON);
    CSessionTimer t;
    t.start(1);
    clock.advance(10);
    t.pause();
    clock.advance(90);
    EXPECT_EQ(t.total(), 10); // a paused timer does not grow
    t.resume();
    clock.advance(5);
    // The timer still runs here, so total() adds the open stretch of 5 to the 10 from before the
    // pause.
    EXPECT_EQ(t.total(), 15);
    t.stop();
    EXPECT_EQ(t.total(), 15);

    CSessionTimer u;
    u.start(1);
    clock.advance(10);
    u.pause();
    clock.advance(40);
    u.stop();
    EXPECT_EQ(u.total(), 10); // stopping a paused timer adds nothing

    CSessionTimer v;
    // Pausing a timer that was never started, or resuming one that already runs, leaves the state
    // alone.
    v.pause();
    EXPECT_EQ(v.getstate(), int(CSessionTimer::STOPPED));
    v.start(1);
    v.resume();
    EXPECT_EQ(v.getstate(), int(CSessionTimer::RUNNING));
    clock.advance(7);
    v.start(0); // restarting drops the stretch so far
    EXPECT_EQ(v.total(), 0);
    v.clear();
    EXPECT_EQ(v.total(), 0);
    EXPECT_EQ(v.getstate(), int(CSessionTimer::STOPPED));
}

TEST(StatHistory, SessionsAndAnswerGaps)
{
    FixedClock clock(NOON);
    CStatHistory h;
    h.addrecord();
    // clear() resets the name and the stamps but keeps the records; clearhistory() is the call
    // that drops those.
    h.clear();
    EXPECT_EQ(h.name, "unnamed");
    EXPECT_TRUE(h.stamps.empty());
    EXPECT_EQ(h.history.size(), 1u);

    h.newsession();
    EXPECT_EQ(h.stamps, std::vector<qztime>{qztime(NOON)});
    h.avganswertime();
    EXPECT_EQ(h.avggap, 0.0f);
    EXPECT_EQ(h.gapcount, 0);
    // Only the gaps 0 to 30 and 100 to 130 count, not the 70 between them: 60 seconds over 2 gaps,
    // on average 30.
    h.stamps = {0, 30, 100, 130};
    EXPECT_EQ(h.avganswertime(), 60);
    EXPECT_EQ(h.avggap, 30.0f);
    EXPECT_EQ(h.gapcount, 2);

    CStatHistory copy = h;
    h.clearhistory();
    EXPECT_EQ(copy.history.size(), 1u);
    EXPECT_TRUE(h.history.empty());
}

// Returns the CSV text and checks the record count that writecsv() reports. ftell() gives the
// length only while the position is at the end of the written text, so it must run before
// rewind().
static std::string csvof(const CStatHistory &h, int expected)
{
    FILE *f = tmpfile();
    EXPECT_EQ(h.writecsv(f), expected);
    std::string text(size_t(ftell(f)), '\0');
    rewind(f);
    EXPECT_EQ(fread(&text[0], 1, text.size(), f), text.size());
    fclose(f);
    return text;
}

TEST(StatHistory, CsvFile)
{
    FixedClock clock(NOON);
    CStatHistory h;
    EXPECT_EQ(csvof(h, 0), ""); // no header either
    h.addrecord();
    h.last().countrep(1);
    h.last().addreptime(30);
    h.last().setrates(30, 1, 0);
    h.addrecord();
    EXPECT_EQ(csvof(h, 2),
              std::string(sStatRec::csvheadertext()) +
                  "\"2009-03-14\",\"00:00:30\",\"00:00:30\",\"00:00:00\",\"00:00:30\",\"100.00\","
                  "\"1\",\"0\",\"1\",\"0\",\"0\",\"0\"\n"
                  "\"2009-03-14\",\"00:00:00\",\"00:00:00\",\"00:00:00\",\"00:00:00\",\"0.00\","
                  "\"0\",\"0\",\"0\",\"0\",\"0\",\"0\"\n");
}

TEST(StatHistory, DaySeries)
{
    FixedClock clock(NOON);
    CStatHistory h;
    // Yesterday's second session is 60 seconds short of 24 hours old and still belongs to
    // yesterday, so days are not blocks of 24 hours counted back from now.
    h.history = {record(NOON - 3 * 86400, 5, 0.9f),  // too old for a 3-day frame
                 record(NOON - 86400, 10, 0.8f),     // yesterday
                 record(NOON - 86400 + 60, 4, 0.6f), // yesterday, second session
                 record(NOON - 3600, 0, 0.0f),       // today, repeated nothing
                 record(NOON - 1800, 6, 0.5f),       // today
                 record(NOON + 86400, 7, 1.0f)};     // dated after today
    // Rates are averaged per session, not weighted by items: yesterday is (0.8 + 0.6) / 2 = 0.7,
    // and today's session without repetitions is left out, giving 0.5 and not 0.25. Counts are
    // summed, 10 + 4 = 14. An unknown measure such as 13 leaves the zeros.
    struct Case {
        unsigned measure;
        std::vector<float> expected;
    } cases[] = {
        {0, {0.5f, 0.7f, 0.0f}},
        {3, {6.0f, 14.0f, 0.0f}},
        {13, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case &c : cases) {
        std::vector<float> series(3, 0.0f);
        h.dayseries(series, 3, c.measure);
        for (size_t d = 0; d < 3; ++d)
            EXPECT_NEAR(series[d], c.expected[d], 1e-6) << c.measure << " day " << d;
    }
}

// The rates of acquainted and of new cards exist only for sessions that repeated such cards: a
// session of acquainted cards alone gives no new-card rate (not the difference 0 - 2 = -200 %).
TEST(StatHistory, PartRatesOnlyFromSessionsThatHaveThem)
{
    FixedClock clock(NOON);
    // A rate is (repeated - failed) / repeated, so the first row expects (6 - 2) / 6 and (4 - 1) /
    // 4. Where hasexp or hasnew is false, the rate beside it is not used.
    struct Case {
        int repexp, drillexp, repnew, drillnew;
        bool hasexp, hasnew;
        float exp, neu;
    } cases[] = {
        {6, 2, 4, 1, true, true, 4.0f / 6.0f, 0.75f},
        {5, 1, 0, 2, true, false, 0.8f, 0}, // failed new cards but none repeated
        {0, 0, 3, 3, false, true, 0, 0.0f}, // every new card failed: a real 0
        {2, 5, 1, 0, false, true, 0, 1.0f}, // more failed than repeated: read from a file
    };
    for (const Case &c : cases) {
        sStatRec r = record(NOON, c.repexp + c.repnew, 0.5f);
        r.nit_repexp = c.repexp;
        r.nit_drillexp = c.drillexp;
        r.nit_repnew = c.repnew;
        r.nit_drillnew = c.drillnew;
        // A second session of the same day with both rates at 1 shows whether the first one
        // counted in the day's average.
        sStatRec full = record(NOON - 60, 4, 1.0f);
        full.nit_repexp = full.nit_repnew = 2;
        CStatHistory h;
        h.history = {r, full};
        std::vector<float> exp(1, 0.0f), neu(1, 0.0f);
        h.dayseries(exp, 1, 11);
        h.dayseries(neu, 1, 12);
        // A rate that exists is averaged with the 1 of the full session, such as (0.8 + 1) / 2 =
        // 0.9. A missing one must leave 1; counted as 0 it would give 0.5.
        EXPECT_NEAR(exp[0], c.hasexp ? (c.exp + 1) / 2 : 1.0f, 1e-6) << c.repexp << "/" << c.drillexp;
        EXPECT_NEAR(neu[0], c.hasnew ? (c.neu + 1) / 2 : 1.0f, 1e-6) << c.repnew << "/" << c.drillnew;
    }
}

TEST(StatHistory, DaySeriesMeasures)
{
    FixedClock clock(NOON);
    sStatRec r = record(NOON, 10, 0.8f);
    r.avg_time_it = 4.0f;
    r.time = 300;
    r.time_rep = 200;
    r.nit_drill = 3;
    r.nit_repexp = 6;
    r.nit_drillexp = 2;
    r.nit_repnew = 4;
    r.nit_drillnew = 1;
    CStatHistory h;
    h.history = {r};
    // The index is the measure number passed to dayseries(). Entry 6 is the drill time, 300 - 200
    // = 100, and entries 11 and 12 are the acquainted and new-card rates.
    const float expected[] = {0.8f, 4, 300, 10, 3, 200, 100, 6, 4, 2, 1, 4.0f / 6.0f, 0.75f};
    for (unsigned m = 0; m < 13; ++m) {
        std::vector<float> series(1, 0.0f);
        h.dayseries(series, 1, m);
        EXPECT_NEAR(series[0], expected[m], 1e-6) << m;
    }
}
