// Pins the scheduler's clock and time zone for a test.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

#include "library/DayClock.h"

// Replaces the scheduler's clock source with a settable time and TZ with a given zone while an
// instance lives; the time is one static value shared by all instances.
class FixedClock
{
  public:
    explicit FixedClock(time_t t, const char *zone = "UTC0") : oldzone(getenv("TZ") ? getenv("TZ") : "")
    {
        // An unset TZ and an empty one both leave oldzone empty; this flag tells the destructor
        // whether to restore or unset.
        hadzone = getenv("TZ") != nullptr;
        setenv("TZ", zone, 1);
        tzset();
        now() = t;
        setclocksource(&FixedClock::source);
        resetdaycache();
    }
    ~FixedClock()
    {
        setclocksource(nullptr);
        if (hadzone)
            setenv("TZ", oldzone.c_str(), 1);
        else
            unsetenv("TZ");
        // The C library takes up the restored TZ here.
        tzset();
        resetdaycache();
    }
    void set(time_t t) { now() = t; }
    void advance(time_t seconds) { now() += seconds; }
    static time_t &now()
    {
        static time_t value = 0;
        return value;
    }

  private:
    static time_t source() { return now(); }
    std::string oldzone;
    bool hadzone;
};
