// CSessionTimer: a stop watch in whole seconds with pause and resume, read by the session time
// displays. Times come from the clock of DayClock.h.
#pragma once

#include <cstdint>

#include "DayClock.h"

class CSessionTimer
{
  public:
    enum { STOPPED = 0, RUNNING = 1, PAUSED = 2 };

    CSessionTimer() : seconds(0), started(0), state(STOPPED) {}

    int running() const;
    void clear();
    qztime start(int clearfirst);
    void stop();
    void pause();
    void resume();
    int total() const;
    int getstate() const { return state; }

    int32_t seconds; // accumulated over earlier running stretches
    qztime started;  // start of the current running stretch
    int32_t state;
};
