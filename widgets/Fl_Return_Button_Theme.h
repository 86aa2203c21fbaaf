// Default (Return) button with the theme's painters; without them an Fl_Return_Button. Return
// presses it from anywhere in its window as a shortcut, and at once while it has the focus
// (ReturnPress.h).
#pragma once

#include "ReturnPress.h"
#include "ThemedWidget.h"

#include <FL/Fl_Return_Button.H>

class Fl_Return_Button_Theme : public Fl_Themed<Fl_Return_Button>
{
  public:
    Fl_Return_Button_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Return_Button>("Fl_Return_Button_Theme", x, y, w, h, label)
    {
    }

    int handle(int event) override
    {
        return returnpress(this, event, [this](int e) { return Fl_Themed<Fl_Return_Button>::handle(e); });
    }
};
