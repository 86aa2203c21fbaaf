// Return and keypad Enter in a dialog. A window with a default button (a return button, drawn as
// the default, or a button given Return as its shortcut where a window that only informs closes
// on Return) answers the key with that button, wherever the focus is: Tab and a click move only
// what the space bar presses, so the look never promises one answer while Return gives another.
// A window without one presses the focused button, as the space bar does; without this the key
// would go on as a shortcut and reach no button.
#pragma once

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Window.H>

// The button that answers Return in `window`: the first shown, active return button or button
// whose shortcut is Return; null when there is none.
Fl_Button *returnbutton(Fl_Window *window);

// Whether the current event is Return or keypad Enter without Ctrl, Alt or Meta.
bool returnkey();

// For a dispatch function, before FLTK handles the event: a Return that the focused widget leaves
// to a window with a default button goes to that window as a shortcut. FLTK would offer it first
// to the widget under the pointer and then to the window listed first, which may be another window
// of the program that takes it (the dialog stays open, and Return seems dead).
void keepreturninwindow(int event, Fl_Window *window);

// The button's handling of the event, `handle` being its class's own. Return on the focused button
// goes to the window's default button when it has one, and is the button's own press by keyboard
// (run with the key taken for a space) when it has none. The default button takes keypad Enter
// as it takes Return.
template <class Handle> int returnpress(Fl_Widget *button, int event, Handle handle)
{
    if ((event != FL_KEYBOARD && event != FL_SHORTCUT) || !returnkey()) return handle(event);
    const int key = Fl::event_key();
    Fl_Widget *target = returnbutton(button->window());
    int used = 0;
    if (event == FL_SHORTCUT) {
        if (target != button) return handle(event);
        Fl::e_keysym = FL_Enter;
        used = handle(event);
    } else if (Fl::focus() != button) {
        return handle(event);
    } else if (target && target != button) {
        Fl::e_keysym = FL_Enter;
        used = target->handle(FL_SHORTCUT);
    } else {
        Fl::e_keysym = ' ';
        used = handle(event);
    }
    Fl::e_keysym = key;
    return used;
}
