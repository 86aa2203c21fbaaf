// Fl_Group_Stat: the statistics page. Its first child (the time-frame choice) stays at (80, 15)
// from the top-left corner at 175 x 25; its second child (the plot tabs) fills the page from 55
// pixels down, and every page of those tabs from 80 pixels down, at full width, though never past
// the window's right edge (the page's scroll bar stays whole). The tab labels get smaller when the
// tabs would not hold them at their own size, so that every label shows whole.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Group_Stat : public Fl_Group
{
  public:
    Fl_Group_Stat(int x, int y, int w, int h, const char *label = nullptr);
    void resize(int x, int y, int w, int h) override;

  protected:
    void draw() override;

  private:
    // The largest label size, up to the pages' own, at which every tab label fits the tab strip.
    void fittablabels();
    int labelsize_ = 0; // the pages' own label size, taken at the first fit
};
