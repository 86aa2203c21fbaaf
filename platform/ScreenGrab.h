// Reads a rectangle of the screen as it is shown now (the X root window), for pictures that must
// show what lies under a window before it appears.
#pragma once

#include <vector>

// Fills rgb with w x h pixels of 3 bytes (red, green, blue), rows packed, read from the screen at
// (x, y). Parts outside the screen are black. 1 on success; 0 when the display cannot be opened or
// read (rgb is then empty).
int pf_grabscreen(int x, int y, int w, int h, std::vector<unsigned char> &rgb);
