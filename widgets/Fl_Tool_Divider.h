#ifndef TESSARIN_WIDGETS_FL_TOOL_DIVIDER_H
#define TESSARIN_WIDGETS_FL_TOOL_DIVIDER_H

#include "Fl_Tool_Button.h"

// An engraved vertical line between groups of tools; takes no events. The band gives it type 201.
class Fl_Tool_Divider : public Fl_Tool_Button
{
  public:
    enum { TYPE = 201 };
    Fl_Tool_Divider(int x, int y, int w, int h, const char *label = nullptr);
    int handle(int event) override;

  protected:
    void draw() override;
};

#endif
