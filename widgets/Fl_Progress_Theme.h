// Progress bar with the theme's painter (the blue bar); without it an Fl_Progress.
#pragma once

#include "ThemedWidget.h"

#include <FL/Fl_Progress.H>

class Fl_Progress_Theme : public Fl_Themed<Fl_Progress>
{
  public:
    Fl_Progress_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Progress>("Fl_Progress_Theme", x, y, w, h, label)
    {
    }
};
