/*
 * Keeps tool bands in one row and paints the strip behind them. The layout is redone on each
 * draw(): bands grow if there is room, are placed from left to right in child order, and are
 * shrunk if the row is still too long. Docking rebars also share one static list, which the
 * constructor fills, the destructor empties and findat() searches for a drop target. Every child
 * has to be an Fl_Rebar_Band, because the children are cast to it without a check.
 */
#include "Fl_Rebar.h"

#include "Fl_Rebar_Band.h"
#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl_Image.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace
{

// The list is built on first use, so it exists even for a rebar constructed during static
// initialisation.
std::vector<Fl_Rebar *> &registry()
{
    static std::vector<Fl_Rebar *> rebars;
    return rebars;
}

const int BAND_GAP = 10;
const int ROW_START = 2;
const int BAND_FLOOR = 20; // bands this narrow are never shrunk

} // namespace

Fl_Rebar::Fl_Rebar(int x, int y, int w, int h, const char *, int dock)
    : Fl_Group(x, y, w, h), uppertop_(rgbc(127, 166, 191)), upperbottom_(rgbc(63, 127, 157)),
      lowertop_(rgbc(11, 84, 118)), lowerbottom_(rgbc(78, 152, 170))
{
    box(FL_THIN_DOWN_BOX);
    color(FL_WHITE);
    if (dock) registry().push_back(this);
}

Fl_Rebar::~Fl_Rebar()
{
    // A destroyed rebar must not be offered as a drop target.
    std::vector<Fl_Rebar *> &r = registry();
    // For a rebar that was never registered remove() finds nothing and the erased range is empty.
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Fl_Rebar *> &Fl_Rebar::dockingrebars()
{
    return registry();
}

void Fl_Rebar::uppercolors(unsigned int top, unsigned int bottom)
{
    uppertop_ = rgbFromLowRed(top);
    upperbottom_ = rgbFromLowRed(bottom);
}

void Fl_Rebar::lowercolors(unsigned int top, unsigned int bottom)
{
    lowertop_ = rgbFromLowRed(top);
    lowerbottom_ = rgbFromLowRed(bottom);
}

void Fl_Rebar::copycolors(const Fl_Rebar *from)
{
    uppertop_ = from->uppertop_;
    upperbottom_ = from->upperbottom_;
    lowertop_ = from->lowertop_;
    lowerbottom_ = from->lowerbottom_;
}

void Fl_Rebar::textfont(Fl_Font f)
{
    for (int i = 0; i < children(); i++)
        static_cast<Fl_Rebar_Band *>(child(i))->textfont(f);
    labelfont(f);
}

void Fl_Rebar::textsize(Fl_Fontsize s)
{
    for (int i = 0; i < children(); i++)
        static_cast<Fl_Rebar_Band *>(child(i))->textsize(s);
    labelsize(s);
}

bool Fl_Rebar::hit(int x, int y, Fl_Widget *widget)
{
    if (!widget || !widget->window()) return false;
    Fl_Window *win = widget->window();
    // A widget's position is relative to its window, while the point is in screen coordinates, so
    // the window's position is added.
    int X = win->x() + widget->x();
    int Y = win->y() + widget->y();
    return X <= x && x <= X + widget->w() && Y <= y && y <= Y + widget->h();
}

Fl_Rebar *Fl_Rebar::findat(Fl_Widget *win, int ox, int oy)
{
    if (!win) return nullptr;
    for (Fl_Rebar *r : registry())
        if (hit(win->x() + ox, win->y() + oy, r)) return r;
    return nullptr;
}

int Fl_Rebar::rowtotal() const
{
    // Bands 100 and 50 wide give 2 + 110 + 60 = 172; the gap after the last band counts too.
    int t = ROW_START;
    for (int i = 0; i < children(); i++)
        t += child(i)->w() + BAND_GAP;
    return t;
}

// Earlier bands get the free room first. With a total of 172, a limit of 180 and a first band 100
// wide that wants 130, that band stops at 108 and later ones gain nothing. The limit is tested
// after a step, so the caller checks beforehand that there is room, as draw() does.
void Fl_Rebar::growbands(int limit)
{
    for (int i = 0; i < children(); i++) {
        Fl_Rebar_Band *b = static_cast<Fl_Rebar_Band *>(child(i));
        int t = rowtotal();
        while (b->w() < b->fullwidth()) {
            b->resize(b->x(), b->y(), b->w() + 1, b->h());
            t++;
            if (t >= limit) return;
        }
    }
}

// Later bands give way first, so the leftmost keep their tools longest. The total must drop below
// the limit, not just reach it: from 182 with a limit of 180 it takes three steps and returns 179.
// The tools keep their sizes here; the band hides those that no longer fit when it is next drawn.
int Fl_Rebar::shrinkbands(int limit)
{
    for (int i = children() - 1; i >= 0; i--) {
        Fl_Rebar_Band *b = static_cast<Fl_Rebar_Band *>(child(i));
        int t = rowtotal();
        if (b->w() <= BAND_FLOOR) continue;
        do {
            b->resize(b->x(), b->y(), b->w() - 1, b->h());
            t--;
            if (t < limit) return t;
        } while (b->w() >= BAND_FLOOR);
    }
    return -1;
}

void Fl_Rebar::resize(int X, int Y, int W, int H)
{
    int dx = X - x(), dy = Y - y();
    for (int i = 0; i < children(); i++) {
        Fl_Widget *b = child(i);
        b->resize(b->x() + dx, b->y() + dy, b->w(), b->h());
    }
    // Calls Fl_Widget's version because Fl_Group's would scale the bands along with the strip.
    Fl_Widget::resize(X, Y, W, H);
}

void Fl_Rebar::drawbackground()
{
    int X = x(), Y = y(), W = w(), H = h();
    switch (bgstyle_) {
    case TWO_HALVES:
        fl_push_clip(X, Y, W, H);
        // H / 2 rounds down: with H = 31 the halves get 15 rows each, and the last row is covered
        // by the dark line drawn at Y + H - 1.
        gradvbox(X, Y, W, H / 2, uppertop_, upperbottom_);
        gradvbox(X, Y + H / 2, W, H / 2, lowertop_, lowerbottom_);
        setcolor(rgbc(182, 209, 216));
        fl_line(X, Y, X + W - 1, Y);
        setcolor(rgbc(152, 200, 206));
        fl_line(X, Y + H - 2, X + W - 1, Y + H - 2);
        setcolor(rgbc(2, 40, 65));
        fl_line(X, Y + H - 1, X + W - 1, Y + H - 1);
        for (int col : {X, X + W - 1}) {
            gradvline(col, Y, Y + H / 2, rgbc(174, 199, 215), rgbc(131, 163, 193));
            gradvline(col, Y + H / 2, Y + H - 1, rgbc(87, 130, 158), rgbc(138, 182, 199));
        }
        setcolor(rgbc(212, 223, 235));
        cornertl(0, 0, this);
        cornertr(0, 0, this);
        setcolor(rgbc(193, 218, 226));
        cornerbl(0, 1, this);
        cornerbr(0, 1, this);
        fl_pop_clip();
        break;
    case ONE_GRADIENT:
        gradvbox(X, Y, W, H, uppertop_, upperbottom_);
        break;
    case ROW_COLORS:
        for (int i = 0; i < H; i++) {
            if (rowcolors && i < rowcolorcount) {
                const unsigned char *c = rowcolors + 3 * i;
                if (c[0] || c[1] || c[2])
                    fl_color(c[0], c[1], c[2]);
                else
                    fl_color(FL_BLACK); // the colour map's, which a theme may change
            } else
                fl_color(color());
            fl_line(X, Y + i, X + W - 1, Y + i);
        }
        break;
    default:
        fl_push_clip(X, Y, W, H);
        fl_color(color());
        fl_rectf(X, Y, W, H);
        fl_pop_clip();
        break;
    }
    // The picture goes over whichever style was painted, at its own size from the top left corner.
    if (bgimage_) bgimage_->draw(X, Y);
}

void Fl_Rebar::draw()
{
    // Always a full repaint: tool buttons read back the background painted behind them.
    drawbackground();
    if (rowtotal() < w()) growbands(w());
    int p = ROW_START;
    // Growing a band moves all those after it, so x is assigned afresh on every draw; y is left as
    // it was. p ends up equal to rowtotal(), which makes the test below a check of whether the row
    // fits.
    for (int i = 0; i < children(); i++) {
        Fl_Widget *b = child(i);
        b->resize(x() + p, b->y(), b->w(), b->h());
        p += b->w() + BAND_GAP;
    }
    if (w() < p) shrinkbands(w());
    for (int i = 0; i < children(); i++)
        draw_child(*child(i));
}
