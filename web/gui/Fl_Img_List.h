// The scrolling grid of picture tiles of the internet dialog, with one selected tile at most.
// Tiles are all children but the two scrollbars; they are laid out in rows from the list's own
// corner, 10 pixels apart, each of the item size.
#pragma once

#include "widgets/Fl_Vista_Scroll.h"

class Fl_Img_Item;

class Fl_Img_List : public Fl_Vista_Scroll
{
  public:
    Fl_Img_List(int x, int y, int w, int h, const char *label = nullptr);

    void additem(Fl_Widget *tile);
    void itemsize(int w, int h) { itemw_ = w, itemh_ = h; }
    int itemw() const { return itemw_; }
    int itemh() const { return itemh_; }
    // Selects a tile and redraws.
    void select(Fl_Widget *tile);
    // Selects the n-th tile (from 1); 0 only clears; out of range changes nothing.
    void select(int n);
    void selectitem(Fl_Widget *tile);
    void deselectall();
    Fl_Widget *selected() const { return selected_; }
    // The tiles in child order.
    int tilecount() const;
    Fl_Img_Item *tile(int i) const;
    void arrange();

    void resize(int x, int y, int w, int h) override;

  private:
    int itemw_ = 64, itemh_ = 64;
    Fl_Widget *selected_ = nullptr;
};
