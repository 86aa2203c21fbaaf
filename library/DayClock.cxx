/*
 * Turns the current time into local day numbers and formats times as UTC text. Every reading of
 * the clock goes through clocknow(), so a replaced source affects them all. The first day number
 * fixes the offset that later ones reuse until resetdaycache().
 */
#include "DayClock.h"

#include <atomic>
#include <climits>

namespace
{

std::atomic<ClockSource> clocksource{nullptr};
std::atomic<bool> offsetkept{false};
std::atomic<int32_t> keptoffset{0};

time_t clocknow()
{
    ClockSource source = clocksource.load();
    return source ? source() : time(nullptr);
}

// Clamps instead of wrapping, so a huge time keeps its sign as a day number.
int32_t narrowtime(int64_t t)
{
    if (t > INT32_MAX) return INT32_MAX;
    if (t < INT32_MIN) return INT32_MIN;
    return int32_t(t);
}

std::string utctext(int64_t t, const char *format)
{
    if (t < 0) t = 0;
    time_t tt = time_t(t);
    struct tm broken;
    if (!gmtime_r(&tt, &broken)) return std::string();
    char buf[100];
    size_t n = strftime(buf, sizeof buf, format, &broken);
    return std::string(buf, n);
}

} // namespace

void setclocksource(ClockSource source)
{
    clocksource.store(source);
}

void resetdaycache()
{
    offsetkept.store(false);
}

qztime localnow()
{
    return qztime(clocknow());
}

int32_t localoffset()
{
    time_t t = clocknow();
    struct tm utc, local;
    gmtime_r(&t, &utc);
    localtime_r(&t, &local);
    // mktime reads the UTC fields as local standard time (tm_isdst is 0 after gmtime), so the
    // difference is the standard offset; daylight saving is taken off separately.
    time_t m = mktime(&utc);
    int32_t offset = int32_t(difftime(m, t));
    // One hour east of UTC the offset is -3600, and -7200 during daylight saving.
    if (local.tm_isdst > 0) offset -= 3600;
    return offset;
}

qzday daynumber(int64_t t)
{
    if (!offsetkept.load()) {
        keptoffset.store(localoffset());
        offsetkept.store(true);
    }
    // Subtracting a negative offset moves east: 82800 (23:00 UTC) with offset -3600 gives 86400,
    // which is day 1.
    int64_t d = (t - keptoffset.load()) / 86400;
    return narrowtime(d);
}

qzday today()
{
    return daynumber(int64_t(clocknow()));
}

std::string datestring(int64_t t)
{
    return utctext(t, "%Y-%m-%d");
}

std::string timestring(int64_t t)
{
    return utctext(t, "%H:%M:%S");
}
