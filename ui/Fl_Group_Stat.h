// Fl_Group_Stat: the statistics page. Its first child (the time-frame choice) stays at (80, 15)
// from the top-left corner at 175 x 25; its second child (the plot tabs) fills the page from 55
// pixels down, and every page of those tabs from 80 pixels down, at full width.
#pragma once

#include <FL/Fl_Group.H>

class Fl_Group_Stat : public Fl_Group
{
  public:
    Fl_Group_Stat(int x, int y, int w, int h, const char *label = nullptr);
    void resize(int x, int y, int w, int h) override;
};
