// Progress bar that turns from red to green as it fills and carries a text; without
// painters an Fl_Progress.
#pragma once

#include "ThemedWidget.h"

#include <FL/Fl_Progress.H>

class Fl_Col_Progress_Theme : public Fl_Themed<Fl_Progress>
{
  public:
    Fl_Col_Progress_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Progress>("Fl_Col_Progress_Theme", x, y, w, h, label)
    {
    }
};
