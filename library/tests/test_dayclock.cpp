#include <gtest/gtest.h>

#include "DayClock.h"
#include "testsupport/FixedClock.h"

// 2009-03-14 00:00:00 UTC
static const time_t MARCH14 = 1236988800;

TEST(DayClock, OffsetFollowsZoneAndDaylightSaving)
{
    struct Case {
        const char *zone;
        time_t when;
        int offset;
    } cases[] = {
        {"UTC0", MARCH14, 0},
        {"CET-1CEST,M3.5.0,M10.5.0/3", MARCH14, -3600},               // winter
        {"CET-1CEST,M3.5.0,M10.5.0/3", MARCH14 + 120 * 86400, -7200}, // summer
        {"EST5EDT,M3.2.0,M11.1.0", MARCH14 - 30 * 86400, 18000},
        {"EET-2", MARCH14, -7200},
    };
    for (const Case &c : cases) {
        FixedClock clock(c.when, c.zone);
        EXPECT_EQ(localoffset(), c.offset) << c.zone;
    }
}

TEST(DayClock, DayNumbersUseLocalMidnightAndKeepTheFirstOffset)
{
    FixedClock clock(0, "CET-1");
    // The last second of 1970-01-01 UTC is 00:59:59 on 1970-01-02 local time.
    EXPECT_EQ(daynumber(86400 - 1), 1);
    EXPECT_EQ(daynumber(86400 - 3600 - 1), 0);
    EXPECT_EQ(daynumber(86400 - 3600), 1);

    // A run that starts in winter keeps the winter offset after the change to summer time.
    FixedClock run(MARCH14, "CET-1CEST,M3.5.0,M10.5.0/3");
    qzday winter = today();
    EXPECT_EQ(winter, 14317);
    run.set(MARCH14 + 120 * 86400 - 3600 - 1); // 00:59:59 local summer time, still the day before
    EXPECT_EQ(today(), winter + 119);
    run.set(MARCH14 + 120 * 86400 - 3600);
    EXPECT_EQ(today(), winter + 120);
}

TEST(DayClock, DateAndTimeTexts)
{
    FixedClock clock(MARCH14, "EET-2");
    EXPECT_EQ(datestring(MARCH14 + 45296), "2009-03-14");
    // 00:30 local time in UTC+2 is still the 13th in UTC.
    EXPECT_EQ(datestring(MARCH14 - 5400), "2009-03-13");
    EXPECT_EQ(timestring(725), "00:12:05");
    EXPECT_EQ(timestring(90000), "01:00:00");
    EXPECT_EQ(timestring(-1), "00:00:00");
    EXPECT_EQ(datestring(-86400), "1970-01-01");
    EXPECT_EQ(localnow(), qztime(MARCH14));
}
