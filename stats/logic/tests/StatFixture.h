// A small database for the statistics tests: six cards in every schedule state and four
// repetition sessions, three of them inside a month, on a fixed day.
#pragma once

#include "library/DbTree.h"
#include "library/Item.h"
#include "testsupport/FixedClock.h"

namespace statfixture
{
inline const time_t NOON = 1236988800 + 43200; // 2009-03-14 12:00 UTC

// A card whose current side is due `due` days from today (NEW: new) with this interval.
inline const int NEW = 1 << 30;
inline sItem *card(CDbTree &db, int due, int in, int active = 1)
{
    sItem *c = db.createitem();
    c->sideQA.ND = due == NEW ? 0 : today() + due;
    c->sideQA.In = in;
    c->sideQA.act = active;
    return c;
}

inline sStatRec session(int daysago, int seconds, int reptime, int nrep, int ndrill, float rate)
{
    sStatRec r;
    r.reset();
    r.date = qztime(NOON - daysago * 86400);
    r.time = seconds;
    r.time_rep = reptime;
    r.nit_rep = nrep;
    r.nit_drill = ndrill;
    r.ret_rate = rate;
    r.avg_time_it = 4.0f;
    return r;
}

// Fills db; the clock must already be fixed at NOON.
inline void fill(CDbTree &db)
{
    card(db, -10, 5);   // overdue by ten days: entry 0 of the schedule
    card(db, 3, 40);    // bucket 1, class 10
    card(db, 3, 200);   // bucket 6, no class
    card(db, 29, 7, 0); // inactive: buckets and cycle time, not the schedule
    card(db, 45, 90);   // beyond a month; cycle time 45
    card(db, NEW, 0);
    for (sItem *c : db.items)
        c->sideQA.ED = qztime(NOON - 400 * 86400);
    db.items[1]->sideQA.ED = qztime(NOON - 2 * 86400);
    db.items[2]->sideQA.ED = qztime(NOON - 2 * 86400);
    db.items[4]->sideQA.ED = qztime(NOON - 20 * 86400);
    db.stats.history = {session(40, 600, 300, 10, 1, 0.9f), session(3, 3000, 1200, 20, 4, 0.8f),
                        session(3, 1542, 600, 10, 1, 0.9f), session(0, 600, 240, 10, 2, 0.8f)};
}
} // namespace statfixture
