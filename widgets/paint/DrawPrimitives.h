// Colour gradients and corner points that every painter of the toolkit draws with.
//
// Colours are RGB byte triples (sTriple: a = red, b = green, c = blue). The drawing functions paint
// into the current FLTK drawing context and leave the last colour set. The colour arithmetic is
// kept in separate pure functions so it can be checked without a display.
#pragma once

#include "common/helpers.h"

#include <cstdint>
#include <vector>

class Fl_Widget;

// Shorthand for an RGB triple; the painters are tables of such colours.
constexpr sTriple rgbc(unsigned char r, unsigned char g, unsigned char b)
{
    return sTriple{r, g, b};
}

inline bool sameRgb(sTriple p, sTriple q)
{
    return p.a == q.a && p.b == q.b && p.c == q.c;
}

// A colour kept in one 32-bit integer with red in the lowest byte (the layout some colour settings
// are stored in), converted by shifts.
inline sTriple rgbFromLowRed(uint32_t v)
{
    return rgbc(uint8_t(v & 0xFF), uint8_t((v >> 8) & 0xFF), uint8_t((v >> 16) & 0xFF));
}

// c0 + (c1 - c0) * t per channel, in double, truncated toward zero.
sTriple colormix(sTriple c0, sTriple c1, double t);

// The colours of the n points of a gradient line: point i uses t = i / n, so the last point stops
// one step short of c1. Empty for n <= 0.
std::vector<sTriple> gradlinecolors(sTriple c0, sTriple c1, int n);

// The colours of the n lines of a gradient box: t starts at 0 and grows by a step of 1 / n, both
// held in single precision as the boxes have always been drawn.
std::vector<sTriple> gradboxcolors(sTriple c0, sTriple c1, int n);

void setcolor(sTriple c);

void gradhline(int x0, int x1, int y, sTriple c0, sTriple c1);
void gradvline(int x, int y0, int y1, sTriple c0, sTriple c1);
void gradrect(int x, int y, int w, int h, sTriple tl, sTriple tr, sTriple bl, sTriple br);
void gradframe(int x, int y, int w, int h, sTriple tl, sTriple tr, sTriple bl, sTriple br);
void gradvbox(int x, int y, int w, int h, sTriple top, sTriple bottom);
void gradhbox(int x, int y, int w, int h, sTriple left, sTriple right);

// One point at an inward offset (dx, dy) from the named corner of the widget's rectangle, in the
// current colour.
void cornertl(int dx, int dy, const Fl_Widget *w);
void cornertr(int dx, int dy, const Fl_Widget *w);
void cornerbl(int dx, int dy, const Fl_Widget *w);
void cornerbr(int dx, int dy, const Fl_Widget *w);

// The colour of a widget's parent (the background that rounded corners blend into); the widget's
// own colour when it has no parent.
unsigned int parentcolor(const Fl_Widget *w);
