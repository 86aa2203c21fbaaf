// Dialogs, choosers and the help window in front of the window they come from.
#pragma once

class Fl_Window;

// The window the user works in: the modal window while one is up, else the first shown top-level
// window with a border, other than except (menus, tooltips and popups have none).
Fl_Window *ownerwindow(const Fl_Window *except = nullptr);

// The X window of owner for CFrontWatch (platform/x11/WindowFront.h), 0 when it is not shown.
unsigned long ownerxid(Fl_Window *owner);

// Keeps what comes up over owner in front of it. window, when given and shown, becomes transient
// for owner now; for the next seconds every window transient for owner that the window manager put
// below owner is brought up (the desktop file chooser is marked transient only once it is mapped).
void keepinfront(Fl_Window *owner, Fl_Window *window = nullptr);
