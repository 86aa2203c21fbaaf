#include "Fl_Vista_Scroll_KeepWidth.h"

Fl_Vista_Scroll_KeepWidth::Fl_Vista_Scroll_KeepWidth(int x, int y, int w, int h, const char *label)
    : Fl_Vista_Scroll(x, y, w, h, label)
{
}

void Fl_Vista_Scroll_KeepWidth::resize(int X, int Y, int W, int H)
{
    Fl_Vista_Scroll::resize(X, Y, W, H);
    // A child at the left edge is 40 pixels narrower than the group and each pixel of indent
    // widens it by one, so the pages' charts, indented 10, end 20 pixels short of the right edge:
    // clear of the vertical scrollbar with no horizontal one.
    Fl_Widget *const *a = array();
    for (int i = 0; i < contentcount(); i++) {
        Fl_Widget *c = a[i];
        c->size(W - 40 + (c->x() - x()), c->h());
    }
}
