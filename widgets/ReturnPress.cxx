/*
 * Looks for the button that answers Return by walking a window's children depth first, in child
 * order. The first match wins, so a button inside an earlier group comes before a later direct
 * child.
 */
#include "ReturnPress.h"

#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Return_Button.H>
#include <FL/Fl_Window.H>

namespace
{
bool answersreturn(Fl_Widget *w)
{
    if (!w->visible() || !w->active()) return false;
    if (dynamic_cast<Fl_Return_Button *>(w)) return true;
    Fl_Button *b = dynamic_cast<Fl_Button *>(w);
    return b && b->shortcut() == FL_Enter;
}

Fl_Button *findin(Fl_Group *group)
{
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget *w = group->child(i);
        // The cast holds because answersreturn() accepts nothing but Fl_Button kinds.
        if (answersreturn(w)) return static_cast<Fl_Button *>(w);
        // a hidden or inactive page holds no button the user can see
        Fl_Group *g = w->as_group();
        // Nested windows are passed over too, so their buttons never answer for the outer window.
        if (g && !w->as_window() && w->visible() && w->active())
            if (Fl_Button *b = findin(g)) return b;
    }
    return nullptr;
}
} // namespace

Fl_Button *returnbutton(Fl_Window *window)
{
    return window ? findin(window) : nullptr;
}

bool returnkey()
{
    const int key = Fl::event_key();
    // Shift is not among the tested modifiers, so Shift+Return counts as Return.
    return (key == FL_Enter || key == FL_KP_Enter) && !Fl::event_state(FL_CTRL | FL_ALT | FL_META);
}

void keepreturninwindow(int event, Fl_Window *window)
{
    if (event != FL_KEYBOARD || !window || !returnkey()) return;
    // A modal window takes the input while shown, so it replaces the given one.
    Fl_Window *top = Fl::modal() ? Fl::modal() : window->top_window();
    if (top->contains(Fl::belowmouse()) && returnbutton(top)) Fl::belowmouse(nullptr);
}
