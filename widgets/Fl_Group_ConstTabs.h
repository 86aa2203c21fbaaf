#ifndef TESSARIN_WIDGETS_FL_GROUP_CONSTTABS_H
#define TESSARIN_WIDGETS_FL_GROUP_CONSTTABS_H

#include <FL/Fl_Group.H>

// Holds a tabs widget as child 0 and keeps its tab header at a constant height: on resize the
// pages take the group's rectangle below the header.
class Fl_Group_ConstTabs : public Fl_Group
{
  public:
    Fl_Group_ConstTabs(int x, int y, int w, int h, const char *label = nullptr);
    void resize(int x, int y, int w, int h) override;
    void tabheight(int h) { tabheight_ = h; }
    int tabheight() const { return tabheight_; }

  private:
    int tabheight_ = 25;
};

#endif
