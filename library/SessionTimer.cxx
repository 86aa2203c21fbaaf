/*
 * Folds each finished stretch into seconds, so the open stretch is added only while the state is
 * RUNNING.
 */
#include "SessionTimer.h"

int CSessionTimer::running() const
{
    return int(localnow() - started);
}

void CSessionTimer::clear()
{
    seconds = 0;
    started = 0;
    state = STOPPED;
}

qztime CSessionTimer::start(int clearfirst)
{
    if (clearfirst) clear();
    state = RUNNING;
    started = localnow();
    return started;
}

void CSessionTimer::stop()
{
    if (state == RUNNING) seconds += running();
    state = STOPPED;
}

void CSessionTimer::pause()
{
    if (state != RUNNING) return;
    stop();
    state = PAUSED;
}

void CSessionTimer::resume()
{
    // Keeping seconds is what continues the count: 40 before the pause and 5 after it total 45.
    if (state == PAUSED) start(0);
}

int CSessionTimer::total() const
{
    return state == RUNNING ? seconds + running() : seconds;
}
