/*
 * Carries the statistics panel's expanded flag and the countdown's seconds to and from the
 * settings, skipping whichever widget is null.
 */
#include "qzpanelstate.h"

#include "qzlisttree.h"
#include "qzrebar.h"

#include "sessionview/QZ_Timer.h"
#include "settings/SettingStore.h"
#include "settings/SettingTable.h"
#include "stats/Qz_Stat.h"

void storepanelstate()
{
    if (Qz_Stat *panel = infostatpanel()) putsetint(SET_SHOWINFO, panel->expanded() ? 1 : 0);
    if (cardtimer) putsetint(SET_TIMER, cardtimer->seconds());
}

void restorepanelstate()
{
    if (Qz_Stat *panel = infostatpanel()) {
        // Both sides are reduced to truth values, so a stored 2 matches an expanded 1 and runs no
        // callback.
        if ((getsetint(SET_SHOWINFO) != 0) != (panel->expanded() != 0)) panel->expandbutton().do_callback();
    }
    if (cardtimer) cardtimer->seconds(getsetint(SET_TIMER));
}
