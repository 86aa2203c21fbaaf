#include "Fl_Vista_Scroll_KeepWidth.h"

Fl_Vista_Scroll_KeepWidth::Fl_Vista_Scroll_KeepWidth(int x, int y, int w, int h, const char *label)
    : Fl_Vista_Scroll(x, y, w, h, label)
{
}

void Fl_Vista_Scroll_KeepWidth::resize(int X, int Y, int W, int H)
{
    Fl_Vista_Scroll::resize(X, Y, W, H);
    // Every child's right edge ends 40 pixels short of the group's, whatever its indent, so an
    // indented child never reaches under the scrollbar.
    Fl_Widget *const *a = array();
    for (int i = 0; i < contentcount(); i++) {
        Fl_Widget *c = a[i];
        c->size(W - 40 - (c->x() - x()), c->h());
    }
}
