// Return and keypad Enter on a push button that has the keyboard focus press it, as the space bar
// does: in a dialog the key answers the button the user moved to. Without this the key would go on
// as a shortcut, and a group before the button would take it to move the focus instead.
#pragma once

#include <FL/Fl.H>

// The button's handling of the event: FLTK's own press by keyboard for Return on the focused
// button (run with the key taken for a space), else `handle` unchanged.
template <class Handle> int returnpress(Fl_Widget *button, int event, Handle handle)
{
    const int key = Fl::event_key();
    if (event != FL_KEYBOARD || (key != FL_Enter && key != FL_KP_Enter) || Fl::focus() != button ||
        Fl::event_state(FL_CTRL | FL_ALT | FL_META))
        return handle(event);
    Fl::e_keysym = ' ';
    const int used = handle(event);
    Fl::e_keysym = key;
    return used;
}
