#include "Fl_Group_Stat.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <algorithm>

namespace
{
// A tab is its label's width plus 10 pixels wide, and the tabs stand 2 pixels apart.
const int TAB_EXTRA = 10 + 2;
const int SMALLEST_LABEL = 8;
} // namespace

Fl_Group_Stat::Fl_Group_Stat(int x, int y, int w, int h, const char *label) : Fl_Group(x, y, w, h, label) {}

void Fl_Group_Stat::resize(int X, int Y, int W, int H)
{
    Fl_Group::resize(X, Y, W, H);
    if (children() > 0) child(0)->resize(X + 80, Y + 15, 175, 25);
    if (children() > 1) {
        // The group may reach past the window's right edge with its parent; the tabs stop there.
        int tw = W;
        if (Fl_Window *win = window()) tw = std::max(0, std::min(W, win->w() - X));
        Fl_Widget *tabs = child(1);
        tabs->resize(X, Y + 55, tw, H - 55);
        if (Fl_Group *g = tabs->as_group())
            for (int i = 0; i < g->children(); i++)
                g->child(i)->resize(X, Y + 80, tw, H - 80);
    }
}

void Fl_Group_Stat::fittablabels()
{
    Fl_Group *tabs = children() > 1 ? child(1)->as_group() : nullptr;
    if (!tabs || !tabs->children()) return;
    if (!labelsize_) labelsize_ = tabs->child(0)->labelsize();
    for (int size = labelsize_;; --size) {
        int need = Fl::box_dx(tabs->box());
        for (int i = 0; i < tabs->children(); i++) {
            Fl_Widget *page = tabs->child(i);
            page->labelsize(size);
            int lw = 0, lh = 0;
            page->measure_label(lw, lh);
            need += lw + TAB_EXTRA;
        }
        if (need <= tabs->w() || size <= SMALLEST_LABEL) return;
    }
}

void Fl_Group_Stat::draw()
{
    fittablabels();
    Fl_Group::draw();
}
