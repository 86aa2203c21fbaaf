/*
 * Paints a swatch in its own color() and keeps a hover flag from the enter and leave events, while
 * clicks and the rest go to Fl_Button.
 */
#include "Fl_Color_Button.h"

#include <FL/fl_draw.H>

Fl_Color_Button::Fl_Color_Button(int x, int y, int w, int h, const char *label) : Fl_Button(x, y, w, h, label)
{
    box(FL_FLAT_BOX);
    color(FL_BLACK);
}

void Fl_Color_Button::draw()
{
    fl_color(color());
    fl_rectf(x(), y(), w(), h());
    fl_color(162, 141, 104);
    fl_rect(x(), y(), w(), h());
    if (hover_) {
        fl_color(128, 128, 128);
        fl_rect(x(), y(), w(), h());
        fl_rect(x() + 1, y() + 1, w() - 2, h() - 2);
    }
}

int Fl_Color_Button::handle(int event)
{
    switch (event) {
    case FL_ENTER:
        hover_ = 1;
        redraw();
        return 1;
    case FL_LEAVE:
    // Being shown again also clears the flag, so a swatch hidden under the pointer does not come
    // back highlighted.
    case FL_SHOW:
        hover_ = 0;
        redraw();
        return 1;
    default:
        return Fl_Button::handle(event);
    }
}
