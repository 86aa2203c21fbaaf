#ifndef TESSARIN_WIDGETS_FL_GROUP_KEEP2ND_H
#define TESSARIN_WIDGETS_FL_GROUP_KEEP2ND_H

#include <FL/Fl_Group.H>

// A two-child group in which one child keeps its height while the other takes the rest.
// type() 2: the second child keeps its height at the bottom; type() 1: the first child keeps
// its height at the top. Adding a third child replaces the first one on the next resize.
class Fl_Group_Keep2nd : public Fl_Group
{
  public:
    Fl_Group_Keep2nd(int x, int y, int w, int h, const char *label = nullptr);
    void resize(int x, int y, int w, int h) override;
};

#endif
