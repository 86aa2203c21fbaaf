// Scrollbar with the theme's painters; without them an Fl_Scrollbar.
#pragma once

#include "ThemedWidget.h"

#include <FL/Fl_Scrollbar.H>

class Fl_Scrollbar_Theme : public Fl_Themed<Fl_Scrollbar>
{
  public:
    Fl_Scrollbar_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Scrollbar>("Fl_Scrollbar_Theme", x, y, w, h, label)
    {
    }
};
