#include "Fl_Group_Stat.h"

Fl_Group_Stat::Fl_Group_Stat(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label) {}

void Fl_Group_Stat::resize(int X, int Y, int W, int H)
{
    Fl_Group::resize(X, Y, W, H);
    if (children() > 0) child(0)->resize(X + 80, Y + 15, 175, 25);
    if (children() > 1) {
        Fl_Widget *tabs = child(1);
        tabs->resize(X, Y + 55, W, H - 55);
        if (Fl_Group *g = tabs->as_group())
            for (int i = 0; i < g->children(); i++)
                g->child(i)->resize(X, Y + 80, W, H - 80);
    }
}
