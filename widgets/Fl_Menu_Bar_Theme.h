// Menu bar with the theme's painters; without them an Fl_Menu_Bar.
#pragma once

#include "ThemedWidget.h"

#include <FL/Fl_Menu_Bar.H>

class Fl_Menu_Bar_Theme : public Fl_Themed<Fl_Menu_Bar>
{
  public:
    Fl_Menu_Bar_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Menu_Bar>("Fl_Menu_Bar_Theme", x, y, w, h, label)
    {
    }
};
