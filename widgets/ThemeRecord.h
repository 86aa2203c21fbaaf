// The theme record every themed widget owns and keeps as its FLTK user data.
//
// Its two hooks replace the widget's draw() and handle(); the painters keep the mouse state they
// need between events and draws in lastevent and lookstate. userptr belongs to the application
// (callbacks of themed widgets are installed without user data, so the record travels instead).
#pragma once

#include <FL/Fl_Widget.H>

using ThemeDrawHook = void (*)(int w, int h, Fl_Widget *widget);
using ThemeHandleHook = int (*)(int event, Fl_Widget *widget);

// Looks a painter keeps between draws.
enum { LOOK_NORMAL = 0, LOOK_HOVER = 1, LOOK_PRESSED = 2 };

struct sThemeRec {
    ThemeDrawHook drawhook = nullptr;
    ThemeHandleHook handlehook = nullptr;
    void *userptr = nullptr;
    unsigned char lastevent = 0;
    unsigned char lookstate = 0;

    // Stores both hooks and touches nothing else.
    void set(ThemeDrawHook d, ThemeHandleHook h)
    {
        drawhook = d;
        handlehook = h;
    }
};

// The record of a themed widget, which is its user data. Only for themed widgets: painters are
// called for nothing else.
inline sThemeRec *themerec(const Fl_Widget *w)
{
    return static_cast<sThemeRec *>(w->user_data());
}
