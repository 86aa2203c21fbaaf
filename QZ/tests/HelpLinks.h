// The help window as the user reads it: its viewer, and a click on the first link it shows.
#pragma once

#include "qzhelp.h"

#include "testsupport/SyntheticEvents.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Help_View.H>
#include <FL/Fl_Window.H>

#include <gtest/gtest.h>

inline Fl_Help_View *helpviewin(Fl_Group *g)
{
    for (int i = 0; g && i < g->children(); ++i) {
        if (auto *view = dynamic_cast<Fl_Help_View *>(g->child(i))) return view;
        if (Fl_Help_View *view = helpviewin(g->child(i)->as_group())) return view;
    }
    return nullptr;
}

// A click on the first link of the page shown (blue text in its first lines), as the server sends
// it; false when the page shows none there.
inline bool clickfirsthelplink()
{
    Fl_Window *win = helpwindow();
    Fl_Help_View *view = helpviewin(win);
    if (!view) return false;
    synth::settle();
    int linkx = -1, linky = -1;
    synth::Snapshot shown = synth::snapshot(win);
    for (int y = view->y(); y < view->y() + 60 && linky < 0; ++y)
        for (int x = view->x(); x < view->x() + 300 && linky < 0; ++x) {
            const unsigned char *p = shown.at(x, y);
            if (p[0] < 100 && p[1] < 100 && p[2] > 180) linkx = x, linky = y;
        }
    if (linky < 0) return false;
    synth::send(win, FL_PUSH, linkx, linky);
    synth::setmouse(win, FL_RELEASE, linkx, linky);
    Fl::e_is_click = 1;
    Fl::handle(FL_RELEASE, win);
    synth::settle();
    return true;
}
