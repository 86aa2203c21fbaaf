// Reading the screen's pixels from the X server.
//
// The grab opens its own connection to the display named by DISPLAY, so it needs no toolkit. The
// pixels come as rows of 4 bytes each (blue, green, red, 0), top row first, whatever the depth and
// channel layout of the screen: the channel masks are read from the root window's visual.
#pragma once

#include <vector>

// The size of the default screen in pixels; 0 (w and h 0) when no display can be opened.
int pf_screensize(int &w, int &h);

// Grabs the rectangle x, y, w, h of the default screen into pixels (w * h * 4 bytes). Parts of the
// rectangle outside the screen stay black. 1 on success; 0 when no display can be opened or the
// server refuses the read (pixels are then all zero).
int pf_grabscreen(int x, int y, int w, int h, std::vector<unsigned char> &pixels);

// Asks the window manager to keep the X window above all others (_NET_WM_STATE_ABOVE). The window
// must be mapped. 1 when the request was sent.
int pf_keepabove(unsigned long window);

// The frame the window manager has put around the mapped X window, as it announces it
// (_NET_FRAME_EXTENTS): left, top, right and bottom in pixels. 1 when it is known; 0 (all four 0)
// without a display or before the manager has framed the window; -1 when no window manager
// announces itself on the display.
int pf_frameextents(unsigned long window, int frame[4]);
