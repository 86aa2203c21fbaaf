/*
 * Turns the cards and session records of one database into the series and text lines of the
 * statistics pages. computestats drives it all and writes only to the caller's structure, which
 * can be reused for another run. Series that look back hold today at entry 0 and older days after
 * it, so cumulateback sums them from the end; the schedule looks ahead and is summed from the
 * front.
 */
#include "StatFigures.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "library/DayClock.h"
#include "library/DbTree.h"
#include "library/Item.h"

const char *const kGradeNames[7] = {"fresh", "still new", "shaky", "ok", "good", "very good", "excellent"};

namespace
{
// Completion classes up to 47 index arrays of this length, so it must stay at 48 or more.
const int kHistLength = 365;
const unsigned char kPlusMinus[2] = {0xC2, 0xB1};

int interval(const sRepRecord &side)
{
    // Without the floor, an interval of -40 would give -40 / 30 = -1 in gradebucket, the value
    // that means "no bucket".
    return side.In < 0 ? 0 : side.In;
}

std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char *fmt, ...)
{
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    // Text beyond 511 bytes is cut off; the result is terminated either way.
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// One per-day measure of the session records, `days` entries, entry d = d days ago.
void measure(const CDbTree &db, int days, unsigned k, float scale, std::vector<float> &s)
{
    // Sized and zeroed first, so a day that dayseries leaves unwritten stays 0 and is skipped by
    // meannonzero.
    s.assign(size_t(days), 0.0f);
    db.stats.dayseries(s, days, k);
    if (scale != 1.0f)
        for (float &v : s)
            v *= scale;
}

// Running sum from the oldest day toward today, each entry divided by `div` once summed.
float cumulateback(std::vector<float> &s, float div)
{
    // The entries are divided but the returned total is not: {30, 0, 60} with div 60 becomes {1.5,
    // 1, 1} and returns 90.
    float sum = 0.0f;
    for (size_t i = s.size(); i-- > 0;) {
        sum += s[i];
        s[i] = sum / div;
    }
    return sum;
}
} // namespace

float meannonzero(const std::vector<float> &v)
{
    // A 0 counts as a day without data: {0, 80, 0, 90} gives 85, not 42.5. A day whose true value
    // is 0 is left out as well.
    float sum = 0.0f, count = 0.0f;
    for (float x : v)
        if (x != 0.0f) {
            sum += x;
            count += 1.0f;
        }
    return count == 0.0f ? 0.0f : sum / count;
}

float stdevnonzero(const std::vector<float> &v)
{
    float m = meannonzero(v);
    float sum = 0.0f;
    int count = 0;
    for (float x : v)
        if (x != 0.0f) {
            sum += (x - m) * (x - m);
            count++;
        }
    return count == 0 ? 0.0f : float(std::sqrt(sum / count));
}

int cycletime(const CDbTree &db)
{
    int latest = 0;
    for (const sItem *card : db.items) {
        if (!card) continue;
        const sRepRecord &side = card->currecord();
        if (side.ND > 0 && side.ND > latest) latest = side.ND;
    }
    // With no scheduled card latest is still 0 and the result is far below zero; computestats
    // shows such a result as 0.
    return latest - today();
}

int gradebucket(const sRepRecord &side)
{
    if (side.ND <= 0) return -1;
    int in = interval(side);
    // The limit holds long intervals in the last bucket: 179 gives 5, 180 gives 6, and 400 would
    // otherwise give 13.
    return in < 180 ? in / 30 : 6;
}

int completionclass(const sRepRecord &side)
{
    if (side.ND <= 0) return -1;
    int in = interval(side);
    if (in >= 180) return -1;
    // Classes are 3.75 days wide; the quotient is exact at every class edge.
    return int(in / 3.75);
}

std::string cycleline(const char *caption, int days)
{
    return format("@S18@b%s:@r@S18 %d %s", caption, days, "days");
}

std::string meanline(const char *caption, float mean, float dev, const char *unit)
{
    // A null unit has to be caught before the last format, which passes unit to %s.
    if (!unit)
        return format("@S18@b%s: @r@S18 %2.2f %c%c %2.2f", caption, double(mean), kPlusMinus[0],
                      kPlusMinus[1], double(dev));
    if (unit[0] == '%' && !unit[1])
        return format("@S18@b%s: @r@S18 %2.2f %c%c %2.2f %%", caption, double(mean), kPlusMinus[0],
                      kPlusMinus[1], double(dev));
    if (unit[0] == 's' && !unit[1])
        return format("@S18@b%s: @r@S18 %2.2f %c%c %2.2f s", caption, double(mean), kPlusMinus[0],
                      kPlusMinus[1], double(dev));
    return format("@S18@b%s: @r@S18 %2.2f %c%c %2.2f %s", caption, double(mean), kPlusMinus[0], kPlusMinus[1],
                  double(dev), unit);
}

std::string hoursline(const char *caption, float minutes)
{
    // The check comes first because casting NaN or infinity to an integer is undefined. Part
    // minutes are cut off: 125.7 becomes 125 and prints as 02:05.
    long long t = std::isfinite(minutes) ? (long long)minutes : 0;
    return format("@S18@b%s: @r@S18 %02d:%02d %s", caption, int(t / 60), int(t % 60), "hours");
}

std::string efficiencyline(const char *caption, double efficiency)
{
    return format("@S18@b%s: @r@S18 %2.2f ", caption, efficiency);
}

void computestats(const CDbTree &db, int days, sStatFigures &f)
{
    const int n = days < 1 ? 1 : days;
    f.days = n;
    // The lines below are appended, so a reused structure would otherwise keep those of the
    // previous run.
    for (auto &lines : f.info)
        lines.clear();
    std::vector<int> hist;

    // Repetition schedule and its running sum toward the end of the frame.
    db.schedulehist(n, hist);
    f.schedule.assign(hist.begin(), hist.end());
    f.cumschedule = f.schedule;
    float sum = 0.0f;
    for (float &v : f.cumschedule) {
        sum += v;
        v = sum;
    }
    int cycle = cycletime(db);
    f.info[0].push_back(cycleline("Cycle time", cycle > 0 ? cycle : 0));

    // Grade buckets and completion classes from the current sides, in one pass.
    f.grades.assign(kHistLength, 0.0f);
    std::vector<int> classes(kHistLength, 0);
    int total = 0;
    for (const sItem *card : db.items) {
        if (!card) continue;
        const sRepRecord &side = card->currecord();
        int b = gradebucket(side);
        // Skipped before the cast to an index, which would turn -1 into a huge number.
        if (b < 0) continue;
        f.grades[size_t(b)] += 1.0f;
        int c = completionclass(side);
        // Cards at 180 days or more count in the grades but not in total, so the percentages refer
        // to the cards below 180 days. With 4 such cards, 2 of them in class 1, that class shows
        // 50.
        if (c >= 0) {
            classes[size_t(c)]++;
            total++;
        }
    }
    // Keeps the division below defined; without any classed card every percentage is 0.
    if (total == 0) total = 1;
    f.completion.resize(kHistLength);
    for (int i = 0; i < kHistLength; i++)
        f.completion[size_t(i)] = float(double(classes[size_t(i)]) / total * 100.0);

    // Retention rates in percent.
    measure(db, n, 0, 100.0f, f.retention);
    measure(db, n, 11, 100.0f, f.retacquainted);
    measure(db, n, 12, 100.0f, f.retnew);
    f.info[1].push_back(
        meanline("Average retention rate", meannonzero(f.retention), stdevnonzero(f.retention), "%"));
    f.info[1].push_back(meanline("Average retention rate (acquainted items)", meannonzero(f.retacquainted),
                                 stdevnonzero(f.retacquainted), "%"));
    f.info[1].push_back(
        meanline("Average retention rate (new items)", meannonzero(f.retnew), stdevnonzero(f.retnew), "%"));

    measure(db, n, 1, 1.0f, f.avgtime);
    f.info[2].push_back(
        meanline("Average time per item", meannonzero(f.avgtime), stdevnonzero(f.avgtime), "s"));

    // Session and repetition time: minutes a day, then hours cumulated from the oldest day.
    measure(db, n, 2, 1.0f / 60.0f, f.sessiontime);
    measure(db, n, 5, 1.0f / 60.0f, f.reptime);
    // Copied because cumulateback overwrites its argument and the daily series is still needed.
    // Its return value stays in minutes, which is what hoursline expects.
    f.cumsession = f.sessiontime;
    f.cumrep = f.reptime;
    float totalmin = cumulateback(f.cumsession, 60.0f);
    float repmin = cumulateback(f.cumrep, 60.0f);
    f.info[3].push_back(
        meanline("Average time/session", meannonzero(f.sessiontime), stdevnonzero(f.sessiontime), "min"));
    f.info[3].push_back(hoursline("Cumlated session time (total)", totalmin));
    f.info[3].push_back(hoursline("Cumlated repetition time", repmin));

    measure(db, n, 3, 1.0f, f.repeated);
    measure(db, n, 4, 1.0f, f.drilled);
    float mr = meannonzero(f.repeated);
    f.info[4].push_back(
        meanline("Average number of repeated items / session", mr, stdevnonzero(f.repeated), nullptr));
    f.info[4].push_back(meanline("Average number of drilled items / session", meannonzero(f.drilled),
                                 stdevnonzero(f.drilled), nullptr));
    // The small addend avoids a division by zero when nothing was repeated. Means of 20 repeated
    // and 3.5 drilled items give about 0.825; with neither, the result is 1.
    f.info[4].push_back(efficiencyline("Repetition efficiency (retention rate calculated)",
                                       1.0 - meannonzero(f.drilled) / (mr + 0.0001)));

    // Learned cards: per day, and cumulated from the oldest day.
    db.creationhist(n, hist);
    f.learned.assign(hist.begin(), hist.end());
    f.cumlearned = f.learned;
    // A divisor of 1 keeps plain counts. With 2 cards learned two days ago and 1 twenty days ago,
    // entry 0 ends at 3 and entry 21 at 0.
    cumulateback(f.cumlearned, 1.0f);
    f.info[5].push_back(meanline("Average number of learned items / session", meannonzero(f.learned),
                                 stdevnonzero(f.learned), nullptr));
}
