// The numbers by which the restart helper recognises that the program itself started it: the
// program draws one of RESTART_GUARD_COUNT values at random for each restart, the helper accepts
// exactly those and nothing else. Shared by both sides so they always agree.
#pragma once

enum {
    RESTART_GUARD_COUNT = 50,
    RESTART_GUARD_BASE = 104729,
    RESTART_GUARD_STEP = 7919,
};

// The k-th guard number, k from 0 to RESTART_GUARD_COUNT - 1.
inline long restartguard(int k) { return RESTART_GUARD_BASE + long(k) * RESTART_GUARD_STEP; }

inline bool isrestartguard(long n)
{
    n -= RESTART_GUARD_BASE;
    return n >= 0 && n % RESTART_GUARD_STEP == 0 && n / RESTART_GUARD_STEP < RESTART_GUARD_COUNT;
}
