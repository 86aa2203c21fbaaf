/*
 * Paints gradients one point or one line at a time from colour lists computed beforehand. Lines
 * take their colours from gradlinecolors() and boxes from gradboxcolors(); gradrect() uses both,
 * the box list down its two sides and the line list across each row. An empty list means nothing
 * is drawn, which is how sizes of zero or less are handled along the gradient.
 */
#include "DrawPrimitives.h"

#include <FL/Fl_Group.H>
#include <FL/Fl_Widget.H>
#include <FL/fl_draw.H>

namespace
{
unsigned char mixchannel(unsigned char a, unsigned char b, double t)
{
    // The int casts let the difference go negative: from 200 to 100 at 0.5 gives 150. A t within 0
    // to 1 keeps the result between a and b, so the cast back to a byte cannot overflow.
    return static_cast<unsigned char>(static_cast<int>(a + (int(b) - int(a)) * t));
}
} // namespace

sTriple colormix(sTriple c0, sTriple c1, double t)
{
    return rgbc(mixchannel(c0.a, c1.a, t), mixchannel(c0.b, c1.b, t), mixchannel(c0.c, c1.c, t));
}

std::vector<sTriple> gradlinecolors(sTriple c0, sTriple c1, int n)
{
    std::vector<sTriple> out;
    if (n <= 0) return out;
    out.reserve(size_t(n));
    // Four points from 0 to 100 give 0, 25, 50 and 75.
    for (int i = 0; i < n; ++i)
        out.push_back(colormix(c0, c1, double(i) / double(n)));
    return out;
}

std::vector<sTriple> gradboxcolors(sTriple c0, sTriple c1, int n)
{
    std::vector<sTriple> out;
    if (n <= 0) return out;
    out.reserve(size_t(n));
    const float step = 1.0f / float(n);
    float t = 0.0f;
    for (int i = 0; i < n; ++i) {
        out.push_back(colormix(c0, c1, t));
        // The running sum carries its rounding along, so computing i / n instead could shift a
        // truncated channel by one.
        t += step;
    }
    return out;
}

void setcolor(sTriple c)
{
    fl_color(c.a, c.b, c.c);
}

void gradhline(int x0, int x1, int y, sTriple c0, sTriple c1)
{
    // Both ends are included, hence the + 1; an x1 of x0 - 1 gives an empty list.
    const std::vector<sTriple> cols = gradlinecolors(c0, c1, x1 - x0 + 1);
    for (size_t i = 0; i < cols.size(); ++i) {
        setcolor(cols[i]);
        fl_point(x0 + int(i), y);
    }
}

void gradvline(int x, int y0, int y1, sTriple c0, sTriple c1)
{
    const std::vector<sTriple> cols = gradlinecolors(c0, c1, y1 - y0 + 1);
    for (size_t i = 0; i < cols.size(); ++i) {
        setcolor(cols[i]);
        fl_point(x, y0 + int(i));
    }
}

void gradrect(int x, int y, int w, int h, sTriple tl, sTriple tr, sTriple bl, sTriple br)
{
    // Both lists have h entries, so one index serves the two ends of a row.
    const std::vector<sTriple> left = gradboxcolors(tl, bl, h);
    const std::vector<sTriple> right = gradboxcolors(tr, br, h);
    for (size_t i = 0; i < left.size(); ++i)
        gradhline(x, x + w - 1, y + int(i), left[i], right[i]);
}

void gradframe(int x, int y, int w, int h, sTriple tl, sTriple tr, sTriple bl, sTriple br)
{
    gradhline(x, x + w - 1, y, tl, tr);
    gradhline(x, x + w - 1, y + h - 1, bl, br);
    // The verticals come last and decide the corners. They put the exact tr at the top right, but
    // at the bottom they stop one step short: with h = 10, a left side from 0 to 100 ends at 90,
    // over the exact bl drawn before.
    gradvline(x, y, y + h - 1, tl, bl);
    gradvline(x + w - 1, y, y + h - 1, tr, br);
}

// A box without width (or, for gradhbox, without height) draws nothing: a line from x to x - 1
// would still put two points down, one of them outside the box.
void gradvbox(int x, int y, int w, int h, sTriple top, sTriple bottom)
{
    if (w <= 0) return;
    const std::vector<sTriple> cols = gradboxcolors(top, bottom, h);
    for (size_t i = 0; i < cols.size(); ++i) {
        setcolor(cols[i]);
        fl_line(x, y + int(i), x + w - 1, y + int(i));
    }
}

void gradhbox(int x, int y, int w, int h, sTriple left, sTriple right)
{
    if (h <= 0) return;
    const std::vector<sTriple> cols = gradboxcolors(left, right, w);
    for (size_t i = 0; i < cols.size(); ++i) {
        setcolor(cols[i]);
        fl_line(x + int(i), y, x + int(i), y + h - 1);
    }
}

void cornertl(int dx, int dy, const Fl_Widget *w)
{
    fl_point(w->x() + dx, w->y() + dy);
}
void cornertr(int dx, int dy, const Fl_Widget *w)
{
    // The - 1 makes offset 0 the last column inside the widget: x = 10 and width 20 with dx = 2
    // gives 27.
    fl_point(w->x() + w->w() - 1 - dx, w->y() + dy);
}
void cornerbl(int dx, int dy, const Fl_Widget *w)
{
    fl_point(w->x() + dx, w->y() + w->h() - 1 - dy);
}
void cornerbr(int dx, int dy, const Fl_Widget *w)
{
    fl_point(w->x() + w->w() - 1 - dx, w->y() + w->h() - 1 - dy);
}

unsigned int parentcolor(const Fl_Widget *w)
{
    return w->parent() ? w->parent()->color() : w->color();
}
