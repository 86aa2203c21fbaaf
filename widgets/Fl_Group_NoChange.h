#ifndef TESSARIN_WIDGETS_FL_GROUP_NOCHANGE_H
#define TESSARIN_WIDGETS_FL_GROUP_NOCHANGE_H

#include <FL/Fl_Group.H>

// A group whose children only move with it: they never grow or shrink.
class Fl_Group_NoChange : public Fl_Group
{
  public:
    Fl_Group_NoChange(int x, int y, int w, int h, const char *label = nullptr);
    void resize(int x, int y, int w, int h) override;
};

#endif
