// A window that gets the keyboard focus back from another window gives it to the widget that had
// it, as the user left it. FLTK on its own hands it to the first widget that takes it wherever a
// group on the way down has not kept its place, and the keys then reach a widget the user never
// chose (a card editor, say, after a click in a list).
#pragma once

class Fl_Window;

// FLTK's own handling of an event (Fl::handle_), for a dispatch function (Fl::event_dispatch):
// remembers each window's focused widget, and gives it the focus again when its window gets the
// focus back, unless a modal window or a grab holds the keys.
int handlekeepingfocus(int event, Fl_Window *window);
