/*
 * Passes both questions straight to DayClock.h and keeps no state.
 */
#include "SessionClock.h"

#include "DayClock.h"

int currentday()
{
    return today();
}

int64_t currenttime()
{
    return localnow();
}
