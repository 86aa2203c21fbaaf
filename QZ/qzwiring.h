// The last wiring of the main window after its pictures are in place: the splitters' bars and
// ranges. Runs once during start-up, on the GUI thread.
#pragma once

// The bar of the tree|cards splitter: code 1 paints the 15-pixel vertical bar at (x, y, w, h)
// and answers 15, code 2 answers the thickness (15) and paints nothing, any other code paints
// nothing and answers 1.
int splitterpaint(int x, int y, int w, int h, int code);

// Gives the main window's splitters their bar looks and ratio ranges. Always 1.
int setupgui();
