/*
 * Keeps a list of painter functions and the index of the selected one, which draw() calls and a
 * left click moves on. An index of -1 means that nothing is selected: add() does not change it, so
 * value() has to follow the first add() before a painter shows, and again after clear().
 */
#include "Fl_Rot_Display.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>

Fl_Rot_Display::Fl_Rot_Display(int x, int y, int w, int h, const char *label)
    : Fl_Widget_Theme(x, y, w, h, label)
{
}

int Fl_Rot_Display::add(RotPainter p)
{
    if (p) painters_.push_back(p);
    return count();
}

void Fl_Rot_Display::value(int i)
{
    // Only stores the index; the redraw is left to the caller.
    if (i >= 0 && i < count()) index_ = i;
}

void Fl_Rot_Display::clear()
{
    painters_.clear();
    index_ = -1;
}

int Fl_Rot_Display::haspainters() const
{
    for (RotPainter p : painters_)
        if (p) return 1;
    return 0;
}

void Fl_Rot_Display::draw()
{
    if (valid() && painters_[size_t(index_)]) {
        painters_[size_t(index_)](w(), h(), this);
        return;
    }
    fl_color(FL_BLACK);
    fl_rect(x(), y(), w(), h());
}

int Fl_Rot_Display::handle(int event)
{
    switch (event) {
    case FL_ENTER:
        if (entercb_) entercb_(this);
        return 1;
    case FL_LEAVE:
        return 1;
    case FL_PUSH:
        if (Fl::event_button() == FL_LEFT_MOUSE) {
            // With four painters index 3 goes to (3 + 1) % 4 = 0; without a selection a click
            // leaves -1.
            if (valid()) index_ = (index_ + 1) % count();
            redraw();
        }
        return 1;
    default:
        return Fl_Widget::handle(event); // takes nothing; the theme's event hook is not used
    }
}
