// Push button with the theme's painters; without them an Fl_Button. Return on the focused button
// presses it (ReturnPress.h).
#pragma once

#include "ReturnPress.h"
#include "ThemedWidget.h"

#include <FL/Fl_Button.H>

class Fl_Button_Theme : public Fl_Themed<Fl_Button>
{
  public:
    Fl_Button_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Button>("Fl_Button_Theme", x, y, w, h, label)
    {
    }

    int handle(int event) override
    {
        return returnpress(this, event, [this](int e) { return Fl_Themed<Fl_Button>::handle(e); });
    }
};
