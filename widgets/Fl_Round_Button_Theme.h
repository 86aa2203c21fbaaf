// Radio button with the theme's painters; without them an Fl_Round_Button.
#pragma once

#include "ThemedWidget.h"

#include <FL/Fl_Round_Button.H>

class Fl_Round_Button_Theme : public Fl_Themed<Fl_Round_Button>
{
  public:
    Fl_Round_Button_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Round_Button>("Fl_Round_Button_Theme", x, y, w, h, label)
    {
    }
};
