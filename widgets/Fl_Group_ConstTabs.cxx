/*
 * Lets Fl_Group scale everything first, then sets each page again: at height 300 with a header of
 * 25, pages get 275.
 */
#include "Fl_Group_ConstTabs.h"

Fl_Group_ConstTabs::Fl_Group_ConstTabs(int x, int y, int w, int h, const char *label)
    : Fl_Group(x, y, w, h, label)
{
}

void Fl_Group_ConstTabs::resize(int x, int y, int w, int h)
{
    Fl_Group::resize(x, y, w, h);
    if (children() < 1) return;
    Fl_Group *tabs = child(0)->as_group();
    if (!tabs) return;
    for (int i = 0; i < tabs->children(); i++)
        tabs->child(i)->resize(x, y + tabheight_, w, h - tabheight_);
}
