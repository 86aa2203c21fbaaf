/*
 * Turns a sideways drag into a clamped number. A press stores the value and the pointer position,
 * and each drag event computes the number afresh from that pair, so rounding does not add up from
 * step to step. The pair is static and shared by all instances, which works because FLTK has one
 * pressed widget at a time.
 */
#include "Fl_Drag_Num.h"

#include "logic/CountdownMath.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/fl_draw.H>

#include <cstdio>

int Fl_Drag_Num::startvalue_ = 0;
int Fl_Drag_Num::startx_ = 0;

Fl_Drag_Num::Fl_Drag_Num(int x, int y, int w, int h, const char *label) : Fl_Widget(x, y, w, h, label)
{
    labelcolor(FL_BLACK);
}

Fl_Drag_Num::~Fl_Drag_Num()
{
    Fl::remove_timeout(redrawgrandparent, this);
}

void Fl_Drag_Num::redrawgrandparent(void *self)
{
    Fl_Widget *w = static_cast<Fl_Widget *>(self);
    if (w->parent() && w->parent()->parent()) w->parent()->parent()->redraw();
}

void Fl_Drag_Num::value(int v)
{
    value_ = clampint(v, minimum_, maximum_);
    redraw();
    // Removing first leaves at most one request pending, however many drag events arrive before
    // the loop runs it.
    Fl::remove_timeout(redrawgrandparent, this);
    Fl::add_timeout(0.0, redrawgrandparent, this);
}

void Fl_Drag_Num::draw()
{
    char text[32];
    std::snprintf(text, sizeof text, "%ds", value_);
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    int tw = int(fl_width(text));
    // fl_draw() takes the baseline: with h() 40 and size 20 it lies (40 - 20) / 2 + 20 = 30 pixels
    // below the top.
    fl_draw(text, x() + (w() - tw) / 2, y() + (h() - labelsize()) / 2 + labelsize());
}

int Fl_Drag_Num::handle(int event)
{
    switch (event) {
    case FL_PUSH:
        startvalue_ = value_;
        startx_ = Fl::event_x();
        // Set before the callback, which can read held() to tell the press from the release.
        held_ = 1;
        do_callback();
        return 1;
    case FL_DRAG:
        value(dragvalue(startvalue_, startx_, Fl::event_x()));
        return 1;
    case FL_RELEASE:
        held_ = 0;
        do_callback();
        return 1;
    case FL_ENTER:
    case FL_LEAVE:
        return 1; // taken, so that the tooltip shows
    default:
        return Fl_Widget::handle(event);
    }
}
