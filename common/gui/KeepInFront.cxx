#include "KeepInFront.h"

#include "platform/x11/WindowFront.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace
{
Fl_Widget *g_owner = nullptr; // cleared by the toolkit when the owner is deleted
int g_polls = 0;
bool g_asked = false;

// A request that comes while the window manager is still taking the window on can go unheeded:
// ask again until the window stands in front.
bool infront(Fl_Window *owner)
{
    if (pf_raisetransients(fl_xid(owner)) > 0) {
        g_asked = true;
        return false;
    }
    return g_asked;
}

void poll(void *)
{
    Fl_Window *owner = g_owner ? g_owner->as_window() : nullptr;
    if (!owner || !owner->shown() || --g_polls <= 0 || infront(owner)) {
        if (g_owner) Fl::release_widget_pointer(g_owner);
        g_owner = nullptr;
        return;
    }
    Fl::repeat_timeout(0.05, poll);
}
} // namespace

Fl_Window *ownerwindow(const Fl_Window *except)
{
    // A modal window takes every event, so it is the one the user works in wherever the list has
    // it: a subwindow shown after it goes first in the list. A subwindow stands for its window.
    auto owns = [except](Fl_Window *w) {
        return w && w != except && w->border() && !w->override() && w->visible();
    };
    Fl_Window *modal = Fl::modal();
    if (modal && modal->shown() && owns(modal)) return modal;
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        if (owns(w->top_window())) return w->top_window();
    return nullptr;
}

unsigned long ownerxid(Fl_Window *owner)
{
    return owner && owner->shown() ? fl_xid(owner) : 0;
}

void keepinfront(Fl_Window *owner, Fl_Window *window)
{
    if (!owner || !owner->shown()) return;
    if (window && window->shown()) pf_transientfor(fl_display, fl_xid(window), fl_xid(owner));
    Fl::remove_timeout(poll);
    if (g_owner) Fl::release_widget_pointer(g_owner);
    g_owner = owner;
    Fl::watch_widget_pointer(g_owner);
    g_polls = 60;
    g_asked = false;
    Fl::add_timeout(0.05, poll);
}
