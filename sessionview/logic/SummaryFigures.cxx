/*
 * Turns the counters of a learn or drill session, or a statistics record, into the text rows of a
 * summary. learnsummary and drillsummary first work out averages and rates with the
 * single-precision functions in the middle, while repsummary takes its rates ready-made from the
 * record. All three then pass each number through a small formatter above. Nothing is kept here
 * between calls, and the position of a row in the returned vector is fixed.
 */
#include "SummaryFigures.h"

#include "SessionTexts.h"
#include "library/StatRec.h"

#include <cmath>
#include <cstdio>

namespace
{

std::string intvalue(int v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d%s", v, "");
    return buf;
}

std::string decimal(float v, const char *suffix = "")
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%2.2f%s", double(v), suffix);
    return buf;
}

// Copies the text into a string at once, because timetext reuses one buffer and the next call
// would overwrite it.
std::string timevalue(int seconds)
{
    return timetext(seconds);
}

} // namespace

const char *summarytitle(int kind)
{
    switch (kind) {
    case SUMMARY_LEARN:
        return "Learning";
    case SUMMARY_DRILL:
        return "Drill";
    case SUMMARY_REPETITION:
        return "Repetition";
    default:
        return nullptr;
    }
}

float learnaverage(int seconds, int answers)
{
    return answers > 0 ? float(seconds) / float(answers) : 0.0f;
}

float learnquotient(int learned, int newitemrep, int answers)
{
    if (answers <= 0) return 0.0f;
    float product = float(float(learned) * float(newitemrep));
    return product / float(answers);
}

float drillretention(int failed, int pushed, int answers, int sessionsize)
{
    if (answers <= 0) return 0.0f;
    // Repeated answers can outnumber the cards, so the smaller count is the base: 3 failed and 1
    // pushed over 12 answers on 10 cards give 1 - 4/10 = 0.6.
    int base = answers < sessionsize ? answers : sessionsize;
    float r = 1.0f - float(failed + pushed) / float(base);
    // A session size of 0 makes the base 0. NaN compares false with everything, so r < 0 alone
    // would let 0/0 through.
    if (std::isnan(r) || r < 0.0f) return 0.0f;
    return r;
}

std::vector<SummaryRow> learnsummary(const SessionCounts &c, int newitemrep)
{
    float a = learnaverage(c.seconds, c.answers);
    // With newitemrep 3 and 20 s per card an item costs 60 s.
    float item = float(float(newitemrep) * a);
    float q = learnquotient(c.learned, newitemrep, c.answers);
    return {
        {110, "Selected items to learn:", intvalue(c.sessionsize)},
        {130, "Learned items:", intvalue(c.learned)},
        {150, "Diffusive failed items:", intvalue(c.putback)},
        {170, "Total cards:", intvalue(c.answers)},
        {210, "Total session time:", timevalue(c.seconds)},
        {230, "Average time / card:", decimal(a)},
        {250, "Average time / item:", decimal(item)},
        {270, "Learn quotient:", decimal(100.0f * q, "%")},
    };
}

std::vector<SummaryRow> drillsummary(const SessionCounts &c)
{
    int failed = c.answers - c.correct;
    float r = drillretention(failed, c.putback, c.answers, c.sessionsize);
    return {
        {110, "Total selected items items:", intvalue(c.sessionsize)},
        {130, "Correct items:", intvalue(c.correct)},
        {150, "Failed items:", intvalue(failed)},
        {170, "Pushed to repeat:", intvalue(c.putback)},
        {190, "Total drilled items:", intvalue(c.answers)},
        {230, "Total session time:", timevalue(c.seconds)},
        {250, "Average time / card:", decimal(learnaverage(c.seconds, c.answers))},
        {270, "Retention rate:", decimal(100.0f * r, "%")},
    };
}

std::vector<SummaryRow> repsummary(const sStatRec &rec)
{
    return {
        {110, "Repeated items:", intvalue(rec.nit_rep)},
        {130, "Failed items:", intvalue(rec.nit_drill)},
        {170, "Repetition time:", timevalue(rec.time_rep)},
        {190, "Drill time:", timevalue(rec.time - rec.time_rep)},
        {210, "Total session time:", timevalue(rec.time)},
        {250, "Average time / item:", decimal(rec.avg_time_it, "s")},
        {270, "Retention rate:", decimal(100.0f * rec.ret_rate, "%")},
    };
}
