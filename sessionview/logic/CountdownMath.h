// The per-card countdown's numbers: how far the bar drops per 0.1 s tick, the clamps of the bar and
// of the length, and the length a sideways drag of the length field gives.
#pragma once

enum {
    COUNTDOWN_MIN_SECONDS = 2,
    COUNTDOWN_MAX_SECONDS = 120,
    COUNTDOWN_DEFAULT_SECONDS = 20,
};

// The bar's drop per tick for a countdown of the given length: 100 / (seconds x 10), taken in
// double and stored as a float (20 s: 0.5; 2 s: 5).
float countdownstep(int seconds);

// A bar value kept within 0..100.
float clampbar(float v);

// v kept within lo..hi.
int clampint(int v, int lo, int hi);

// The value a drag gives: two pixels of pointer movement per unit, counted from where the button
// went down (9 px right adds 4, 9 px left takes 4).
int dragvalue(int startvalue, int startx, int x);

// One tick of a running countdown: the bar's new value for the old one. ranout becomes 1 when this
// tick brought the bar to 0 or below.
float countdowntick(float value, int seconds, int &ranout);
