/*
 * Moves only the first child on resize and paints the strip with a double line along its top.
 */
#include "Fl_Group_Keep_Right.h"

#include <FL/fl_draw.H>

Fl_Group_Keep_Right::Fl_Group_Keep_Right(int x, int y, int w, int h, const char *) : Fl_Group(x, y, w, h) {}

void Fl_Group_Keep_Right::resize(int x, int y, int w, int h)
{
    if (children() > 0) {
        Fl_Widget *c = child(0);
        // Needs the old y() to keep the child's distance from the top, so the group's own
        // rectangle is updated afterwards.
        c->resize(x + w - rightmargin_ - c->w() - 1, y + (c->y() - this->y()), c->w(), c->h());
    }
    Fl_Widget::resize(x, y, w, h);
}

void Fl_Group_Keep_Right::draw()
{
    fl_push_clip(x(), y(), w(), h());
    fl_color(fl_rgb_color(243, 243, 243));
    fl_rectf(x(), y(), w(), h());
    fl_color(fl_rgb_color(182, 182, 182));
    fl_line(x(), y(), x() + w() - 1, y());
    fl_line(x(), y() + 1, x() + w() - 1, y() + 1);
    for (int i = 0; i < children(); i++) {
        draw_child(*child(i));
    }
    fl_pop_clip();
}
