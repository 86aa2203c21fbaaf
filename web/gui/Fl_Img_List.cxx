/*
 * Lays out picture tiles in a grid and keeps one selection among them. The scrollbars are children
 * too, so tilecount and tile skip them. Adding a tile or resizing lays out the whole grid again
 * and scrolls it to the top, so a caller that wants to keep the position has to restore it.
 */
#include "Fl_Img_List.h"

#include "Fl_Img_Item.h"

Fl_Img_List::Fl_Img_List(int x, int y, int w, int h, const char *label) : Fl_Vista_Scroll(x, y, w, h, label)
{
    type(VERTICAL);
}

void Fl_Img_List::additem(Fl_Widget *tile)
{
    add(tile);
    // Moves the scrollbars back behind the tile just added.
    fix_scrollbar_order();
    arrange();
}

int Fl_Img_List::tilecount() const
{
    int n = 0;
    for (int i = 0; i < children(); i++)
        n += child(i) != &scrollbar && child(i) != &hscrollbar;
    return n;
}

Fl_Img_Item *Fl_Img_List::tile(int k) const
{
    for (int i = 0; i < children(); i++) {
        Fl_Widget *c = child(i);
        if (c == &scrollbar || c == &hscrollbar) continue;
        if (k-- == 0) return dynamic_cast<Fl_Img_Item *>(c);
    }
    return nullptr;
}

void Fl_Img_List::select(Fl_Widget *tile)
{
    selectitem(tile);
    redraw();
}

void Fl_Img_List::select(int n)
{
    if (n < 0 || n > tilecount()) return;
    deselectall();
    if (n >= 1) selectitem(tile(n - 1));
}

void Fl_Img_List::selectitem(Fl_Widget *t)
{
    deselectall();
    if (Fl_Img_Item *item = dynamic_cast<Fl_Img_Item *>(t)) item->selected(1);
    selected_ = t;
}

void Fl_Img_List::deselectall()
{
    for (int i = 0; i < tilecount(); i++)
        if (Fl_Img_Item *t = tile(i)) t->selected(0);
    selected_ = nullptr;
}

void Fl_Img_List::arrange()
{
    int cx = x() + 10, cy = y() + 10;
    for (int i = 0; i < tilecount(); i++) {
        tile(i)->resize(cx, cy, itemw_, itemh_);
        cx += itemw_ + 10;
        // With a width of 300 and items of 130, tiles go at offsets 10 and 150; the next offset,
        // 290, is past 160 and wraps.
        if (cx > x() + w() - itemw_ - 10) {
            cx = x() + 10;
            cy += itemh_ + 10;
        }
    }
    // The layout starts from the top: so does the scroll position.
    xposition_ = yposition_ = 0;
    redraw();
}

void Fl_Img_List::resize(int x, int y, int w, int h)
{
    Fl_Widget::resize(x, y, w, h);
    arrange();
}
