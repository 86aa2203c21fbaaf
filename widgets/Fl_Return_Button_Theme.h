// Default (Return) button with the theme's painters; without them an Fl_Return_Button.
#pragma once

#include "ThemedWidget.h"

#include <FL/Fl_Return_Button.H>

class Fl_Return_Button_Theme : public Fl_Themed<Fl_Return_Button>
{
  public:
    Fl_Return_Button_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Return_Button>("Fl_Return_Button_Theme", x, y, w, h, label)
    {
    }
};
