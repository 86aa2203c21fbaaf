#ifndef TESSARIN_WIDGETS_FL_VISTA_TABS_H
#define TESSARIN_WIDGETS_FL_VISTA_TABS_H

#include <FL/Fl_Group.H>

#include <vector>

// A tab group: the children are pages, one visible at a time, under a strip of tabs labelled with
// the pages' labels. The strip is the free band between the group's top and the highest page.
// Any number of pages is supported.
class Fl_Vista_Tabs : public Fl_Group
{
  public:
    Fl_Vista_Tabs(int x, int y, int w, int h, const char *label = nullptr);

    Fl_Widget *value();
    int value(Fl_Widget *page);
    Fl_Widget *push() const { return push_; }
    int push(Fl_Widget *page);
    Fl_Widget *which(int ex, int ey);
    int tab_height();
    // Fills the tabs' left edges p[0..n] (relative to x()) and widths wp[0..n-1]; returns the index
    // of the shown page.
    int tab_positions(std::vector<int> &p, std::vector<int> &wp);
    void redraw_tabs();

    int handle(int event) override;

  protected:
    enum TabKind { LEFT, RIGHT, SELECTED };
    void draw() override;
    void draw_tab(int x1, int x2, int H, Fl_Widget *page, TabKind kind);

  private:
    Fl_Widget *push_ = nullptr;
};

#endif
