// A window that gets the keyboard focus back from another window gives it to the widget that had
// it, as the user left it. FLTK on its own hands it to the first widget that takes it wherever a
// group on the way down has not kept its place, and the keys then reach a widget the user never
// chose (a card editor, say, after a click in a list).
//
// The focus goes back only while that widget still shows what it showed: a card editor loaded with
// another card since, or a window whose layout changed since, gets nothing back (the keys would go
// into a card the user never chose). A layout change says where the focus goes itself.
#pragma once

#include <cstdint>

class Fl_Widget;
class Fl_Window;

// FLTK's own handling of an event (Fl::handle_), for a dispatch function (Fl::event_dispatch):
// remembers each window's focused widget, and gives it the focus again when its window gets the
// focus back, unless a modal window or a grab holds the keys.
int handlekeepingfocus(int event, Fl_Window *window);

// What a widget shows, for the widgets whose content code replaces (the same value while it shows
// the same thing). The program sets it once; without it every widget shows itself.
using FocusShown = std::uintptr_t (*)(Fl_Widget *widget);
void focusshown(FocusShown shown);

// Whether code may move the keyboard focus to the widget now: not while a menu (a grab) is open,
// nor while a modal window other than the widget's own is up, whose keys it would take, nor while
// the widget's window does not hold the keyboard focus (minimised, or another window active): a
// timer or callback must never raise the program over another or take its keys. The window's focus
// is known from the server's focus events that pass handlekeepingfocus.
bool mayfocus(const Fl_Widget *widget);
// The widget's take_focus when mayfocus allows it; 1 when the widget has the focus afterwards.
// While its window does not hold the focus the widget becomes the one the window gives it back to.
int givefocus(Fl_Widget *widget);
// The top-level window of the program that holds the keyboard focus, as the server's focus events
// passing handlekeepingfocus tell: null while another program has it, or before the first of them.
Fl_Window *focusedwindow();
// Forgets which window holds the keyboard focus, as before the first focus event (for a test that
// ends its window manager).
void forgetwindowfocus();

// The window's layout changed: it remembers nothing to give back.
void forgetfocus(Fl_Window *window);
// The same, the remembered widget put aside for the layout that comes back with restorefocus.
void setasidefocus(Fl_Window *window);
void restorefocus(Fl_Window *window);
// The widget becomes the one its window gives the focus back to, with what it shows now.
void keepfocus(Fl_Widget *widget);
// The widget the window would give the focus back to: null when none, or when it went, was hidden
// or shows something else since.
Fl_Widget *keptfocus(Fl_Window *window);
// Gives the window's kept widget the focus now, where mayfocus allows it; 1 when it has it.
int givebackfocus(Fl_Window *window);
