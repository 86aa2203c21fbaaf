// Looking at windows through a connection of its own, over XCB.
//
// Windows come and go while they are looked at (a dialog is torn down as the user answers it, the
// desktop file chooser belongs to another connection). Xlib hands an error about a window that has
// gone to the process's one error handler, which a loaded desktop toolkit replaces with one that
// ends the program; XCB gives the error back to the caller, so these look-ups never reach it.
#pragma once

#include <xcb/xcb.h>

#include <vector>

// A connection to the display named by DISPLAY and its default root window (0 when the display
// cannot be opened).
struct sXcbConnection {
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    sXcbConnection();
    ~sXcbConnection();
    sXcbConnection(const sXcbConnection &) = delete;
    sXcbConnection &operator=(const sXcbConnection &) = delete;
};

xcb_atom_t xcbatom(xcb_connection_t *c, const char *name);

// The 32-bit values of a property of window, as many as there are up to max; empty when the
// window or the property is gone or the property is of another type.
std::vector<uint32_t> xcbproperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t property,
                                  xcb_atom_t type, uint32_t max = 4096);
