// The "Vista" painters of the blue and the coloured progress bar, and the themed input box.
#pragma once

#include "DrawPrimitives.h"

#include <string>

class Fl_Widget;

void vistaprogressdraw(int w, int h, Fl_Widget *widget);
void vistacolprogressdraw(int w, int h, Fl_Widget *widget);
int vistacolprogresshandle(int event, Fl_Widget *widget);
void vistainputbox(int x, int y, int w, int h);

// The filled share of a bar: (value - minimum) / (maximum - minimum), a zero range counted as 1,
// clamped to 0..1.
double progressfraction(double value, double minimum, double maximum);

// The four colours of a coloured bar's fill at fraction f (top band t0..t1, bottom band b0..b1),
// running from red through yellow (f = 0.5) to green.
struct sColProgressColors {
    sTriple t0, t1, b0, b1;
};
sColProgressColors colprogresscolors(double f);

// The text a coloured bar shows: the percentage when type is 0, else the caption (empty for null).
std::string colprogresstext(int type, double f, const char *caption);
