#ifndef TESSARIN_WIDGETS_FL_VISTA_GROUP_H
#define TESSARIN_WIDGETS_FL_VISTA_GROUP_H

#include <FL/Fl_Group.H>

// A section frame: a thin light frame whose top edge is broken by the label as a title. It is
// closed at once, so the controls a dialog creates after it are its siblings and lie over it.
class Fl_Vista_Group : public Fl_Group
{
  public:
    Fl_Vista_Group(int x, int y, int w, int h, const char *label = nullptr);

  protected:
    void draw() override;
};

#endif
