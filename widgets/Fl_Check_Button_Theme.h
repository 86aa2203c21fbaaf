// Check box with the theme's painters; without them an Fl_Check_Button.
#pragma once

#include "ThemedWidget.h"

#include <FL/Fl_Check_Button.H>

class Fl_Check_Button_Theme : public Fl_Themed<Fl_Check_Button>
{
  public:
    Fl_Check_Button_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Check_Button>("Fl_Check_Button_Theme", x, y, w, h, label)
    {
    }
};
