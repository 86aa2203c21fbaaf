/*
 * Draws a dark line with a lighter one beside it, one pixel lower, and bypasses the button's event
 * handling, so no frame or toggle applies.
 */
#include "Fl_Tool_Divider.h"

#include <FL/fl_draw.H>

Fl_Tool_Divider::Fl_Tool_Divider(int x, int y, int w, int h, const char *label)
    : Fl_Tool_Button(x, y, w, h, label)
{
}

int Fl_Tool_Divider::handle(int event)
{
    return Fl_Widget::handle(event);
}

void Fl_Tool_Divider::draw()
{
    fl_color(fl_rgb_color(180, 180, 180));
    fl_line(x(), y() + 3, x(), y() + h() - 5);
    fl_color(fl_rgb_color(230, 230, 230));
    fl_line(x() + 1, y() + 4, x() + 1, y() + h() - 4);
}
