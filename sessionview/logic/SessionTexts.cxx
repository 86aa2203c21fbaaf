/*
 * Formats the session times, counters and tooltips, and computes the bar's fill from the same
 * progress values.
 */
#include "SessionTexts.h"

#include "common/TextFormat.h"

#include <cstdio>
#include <cstring>

const char *timetext(int seconds)
{
    static char buf[100];
    int64_t s = seconds;
    std::snprintf(buf, sizeof buf, "%s", durationtext(&s));
    return buf;
}

std::string SessionProgress::text() const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d/%d", int(value + 1.0f), int(maximum + 1.0f));
    return buf;
}

float SessionProgress::fraction() const
{
    float span = maximum - minimum;
    // A single card gives a span of 0, so the fill is empty or full without dividing.
    if (!(span > 0.0f)) return value > minimum ? 1.0f : 0.0f;
    float f = (value - minimum) / span;
    if (f < 0.0f) return 0.0f;
    // With ten cards all done, remaining(0) sets value to 10 over a span of 9, which is cut to 1.
    if (f > 1.0f) return 1.0f;
    return f;
}

std::string timetooltiptext(int repseconds, int drillseconds, float done)
{
    std::string t = "Repetition time: ";
    // Each time is appended before the next timetext call overwrites the shared buffer.
    t += timetext(repseconds);
    t += "\nDrill time: ";
    t += timetext(drillseconds);
    t += "\nTotal time: ";
    t += timetext(repseconds + drillseconds);
    char avg[64];
    std::snprintf(avg, sizeof avg, "%2.2fs", done > 0.0f ? double(float(repseconds) / done) : 0.0);
    t += "\nCurrent avg. time: ";
    t += avg;
    return t;
}

std::string progresstooltiptext(const SessionProgress &p, int repsleft, int drillsleft)
{
    float rate = 0.0f;
    // With 8 cards done and 2 to drill the rate is 75; the value test prevents a division by zero.
    if (p.value > 0.0f && repsleft != 0) rate = (1.0f - float(drillsleft) / p.value) * 100.0f;
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "Total items to repeat: %d\nItems repeated: %d\nItems to repeat: %d\nItems to drill: "
                  "%d\nCurrent ret. rate %2.2f%%",
                  int(p.maximum + 1.0f), int(p.value), int(p.maximum - p.value + 1.0f), drillsleft,
                  double(rate));
    return buf;
}
