// Texts and fractions of the session tool band: the time text of the stop watches, the progress of
// the running phase ("4/10" and the bar's fill), and the two tooltips built from them.
#pragma once

#include <string>

// "%H:%M:%S" of the seconds taken as a UTC time, so that a day or more starts again at 00:00:00
// (3725 s: "01:02:05"; 90000 s: "01:00:00"). One static buffer that the next call overwrites.
const char *timetext(int seconds);

// The progress of a session phase as the session band's bar holds it: minimum 0, maximum count - 1,
// value = cards already done.
struct SessionProgress {
    float minimum = 0.0f;
    float maximum = 0.0f;
    float value = 0.0f;

    // A phase of count cards begins.
    void range(int count) { minimum = 0.0f, maximum = float(count - 1); }
    // remaining cards are still to do: value = maximum - (remaining - 1).
    void remaining(int left) { value = maximum - float(left - 1); }
    // "value + 1 / maximum + 1", both truncated: the first card of ten reads "1/10".
    std::string text() const;
    // The filled share of the bar, value / (maximum - minimum), kept within 0 and 1.
    float fraction() const;
};

// The time display's tooltip: repetition, drill and total time and the average seconds per card
// done (0 while nothing is done).
std::string timetooltiptext(int repseconds, int drillseconds, float done);
// The progress display's tooltip. The retention shown is (1 - drills left / done) x 100 while
// cards are done and repetitions are left, else 0.
std::string progresstooltiptext(const SessionProgress &p, int repsleft, int drillsleft);
