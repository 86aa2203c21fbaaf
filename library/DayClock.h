// Time base of the scheduler: the current time, the local offset from UTC, local day numbers and
// the two fixed-format texts (dates and durations) of the statistics export.
//
// Times are seconds since 1970-01-01 00:00 UTC; a day number counts whole local days since
// 1970-01-01. The local offset is taken once, at the first day-number conversion of the run, so a
// change to or from daylight saving moves no day boundary until the next start.
//
// The clock can be replaced (tests pin it to a fixed moment); the time zone is the process's own
// (TZ), and resetdaycache() forgets the kept offset so that a test can switch zones.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

typedef int64_t qztime; // seconds since 1970; 64 bits, so times run past January 2038
typedef int32_t qzday;  // local day number

// The largest time a file may give (about the year 10,000): the day number of every time within
// -QZTIME_LIMIT .. QZTIME_LIMIT and the difference of two such times stay far inside their types.
constexpr qztime QZTIME_LIMIT = qztime(3000000) * 86400;

// Source of the current calendar time; null restores the system clock.
typedef time_t (*ClockSource)();
void setclocksource(ClockSource source);
// Forgets the kept local offset; the next day-number conversion computes it afresh.
void resetdaycache();

// The current time (the clock source's value).
qztime localnow();
// Seconds to subtract from a time to get local wall-clock seconds, computed for the current moment.
int32_t localoffset();
// Local day number of time t.
qzday daynumber(int64_t t);
// Local day number of the current time.
qzday today();
// "%Y-%m-%d" of t taken as UTC; "1970-01-01" for times before 1970.
std::string datestring(int64_t t);
// "%H:%M:%S" of t taken as UTC (durations wrap at 24 hours); "00:00:00" for negative values.
std::string timestring(int64_t t);
