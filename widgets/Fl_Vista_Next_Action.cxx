/*
 * Lays out, paints and folds a pane whose children hang below its header. stackchildren() is the
 * shared layout step: resize() runs it with new widths, draw() runs it again with the widths kept.
 * A release on the header makes handle() flip open_, get the new height from openheight() or the
 * header, shift the later siblings and then resize the pane. Mouse moves set hover_, which picks
 * the title and chevron colour at the next draw.
 */
#include "Fl_Vista_Next_Action.h"

#include "widgets/paint/DrawPrimitives.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace
{
const int BODY_GAP = 10; // between the header and the first child
}

Fl_Vista_Next_Action::Fl_Vista_Next_Action(int x, int y, int w, int h, const char *label)
    : Fl_Group(x, y, w, h, label), headerleft(rgbc(255, 255, 255)), headerright(rgbc(198, 211, 247)),
      hovercolor(rgbc(66, 142, 255)), buttonfill(rgbc(255, 255, 255)), buttonring(rgbc(174, 189, 225)),
      bodycolor(rgbc(214, 223, 247))
{
    labelcolor(fl_rgb_color(33, 93, 198));
}

// Counts spacing_ after the last child too. With the default sizes and children 20 and 30 high: 25
// + 10 + (20 + 5) + (30 + 5) = 95.
int Fl_Vista_Next_Action::openheight() const
{
    int hh = headerheight_ + BODY_GAP;
    for (int i = 0; i < children(); i++)
        hh += child(i)->h() + spacing_;
    return hh;
}

// Takes the origin as arguments because resize() calls it before x() and y() hold the new values.
// With setwidth a child loses the indent on both sides: 200 - 2 * 10 = 180.
void Fl_Vista_Next_Action::stackchildren(int X, int Y, int W, bool setwidth)
{
    int cy = Y + headerheight_ + BODY_GAP;
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        c->resize(X + indent_, cy, setwidth ? W - 2 * indent_ : c->w(), c->h());
        cy += c->h() + spacing_;
    }
}

void Fl_Vista_Next_Action::draw()
{
    int X = x(), Y = y(), W = w(), H = h(), hh = headerheight_;
    // Centres the 18-pixel button in the header: at a height of 25, (25 - 18) / 2 puts it 3 pixels
    // down.
    int m = Y + (hh - 18) / 2;
    fl_push_clip(X, Y, W, H);
    gradhbox(X, Y, W, hh, headerleft, headerright);
    fl_color(parent() ? parent()->color() : color());
    for (int d : {0, 1}) {
        cornertl(d, 0, this);
        cornertr(d, 0, this);
    }
    cornertl(0, 1, this);
    cornertr(0, 1, this);

    Fl_Color titlecolor = hover_ ? fl_rgb_color(hovercolor.a, hovercolor.b, hovercolor.c) : labelcolor();
    fl_color(titlecolor);
    fl_font(FL_HELVETICA_BOLD, 11);
    // The max keeps the clip width from going negative in a pane narrower than 30 pixels. The
    // button is painted later, over the end of a long title.
    fl_push_clip(X + 20, Y, std::max(W - 30, 0), hh);
    fl_draw(label() ? label() : "", X + 20, Y, W, hh, FL_ALIGN_LEFT, nullptr, 1);
    fl_pop_clip();

    setcolor(buttonfill);
    fl_pie(X + W - 23, m, 18, 18, 0, 360);
    fl_line_style(FL_SOLID, 2);
    setcolor(buttonring);
    fl_arc(X + W - 23, m, 18, 18, 0, 360);
    fl_line_style(0);

    fl_color(titlecolor);
    // The button's centre line: its left edge at W - 23 plus half of its 18 pixels.
    int c = X + W - 14;
    for (int dy : {0, 4}) {
        if (open_) { // pointing up
            fl_line(c, m + 5 + dy, c - 3, m + 8 + dy);
            fl_line(c, m + 5 + dy, c + 3, m + 8 + dy);
            fl_line(c, m + 6 + dy, c - 2, m + 8 + dy);
            fl_line(c, m + 6 + dy, c + 2, m + 8 + dy);
        } else { // pointing down
            fl_line(c, m + 9 + dy, c - 3, m + 6 + dy);
            fl_line(c, m + 9 + dy, c + 3, m + 6 + dy);
            fl_line(c, m + 8 + dy, c - 2, m + 6 + dy);
            fl_line(c, m + 8 + dy, c + 2, m + 6 + dy);
        }
    }

    if (open_) {
        setcolor(bodycolor);
        fl_rectf(X, Y + hh, W, H - hh);
        fl_color(FL_WHITE);
        fl_rect(X, Y + hh, W, H - hh);
        // Places children that were added or changed height since the last resize(). A folded pane
        // neither places nor draws them.
        stackchildren(X, Y, W, false);
        for (int i = 0; i < children(); i++)
            draw_child(*child(i));
    }
    fl_pop_clip();
}

void Fl_Vista_Next_Action::resize(int X, int Y, int W, int H)
{
    // Fl_Group::resize() is bypassed on purpose: it would scale the children in proportion and
    // undo the stacking.
    stackchildren(X, Y, W, true);
    Fl_Widget::resize(X, Y, W, H);
}

int Fl_Vista_Next_Action::handle(int event)
{
    // Cleared on every event, so the highlight lasts only as long as moves over the header set it
    // again.
    hover_ = 0;
    int ey = Fl::event_y();
    bool onheader = y() <= ey && ey <= y() + headerheight_;
    switch (event) {
    case FL_RELEASE:
        if (onheader) {
            open_ = !open_;
            int newh = open_ ? openheight() : headerheight_;
            // Must be taken before resize() changes h(). Folding from 95 to 25 gives -70, so the
            // widgets after this one in the parent's list move up by 70.
            int dy = newh - h();
            if (Fl_Group *p = parent()) {
                for (int i = p->find(this) + 1; i < p->children(); i++) {
                    Fl_Widget *c = p->child(i);
                    c->resize(c->x(), c->y() + dy, c->w(), c->h());
                }
            }
            resize(x(), y(), w(), newh);
        }
        redraw();
        if (parent()) parent()->redraw();
        Fl::flush();
        return Fl_Group::handle(FL_RELEASE);
    case FL_PUSH:
        // Taking the press on the header is what makes the release come here.
        if (Fl_Group::handle(event)) return 1;
        return onheader ? 1 : 0;
    case FL_MOVE:
        hover_ = onheader ? 1 : 0;
        redraw();
        return Fl_Group::handle(event);
    case FL_ENTER:
    case FL_LEAVE:
        redraw();
        return Fl_Group::handle(event);
    default:
        return Fl_Group::handle(event);
    }
}
