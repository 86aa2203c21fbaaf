/*
 * Resizing shifts the children by the distance the corner moved and keeps their sizes, bypassing
 * the proportional scaling of Fl_Group::resize().
 */
#include "Fl_Group_NoChange.h"

Fl_Group_NoChange::Fl_Group_NoChange(int x, int y, int w, int h, const char *) : Fl_Group(x, y, w, h) {}

void Fl_Group_NoChange::resize(int x, int y, int w, int h)
{
    int dx = x - this->x();
    int dy = y - this->y();
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        c->resize(c->x() + dx, c->y() + dy, c->w(), c->h());
    }
    Fl_Widget::resize(x, y, w, h);
}
