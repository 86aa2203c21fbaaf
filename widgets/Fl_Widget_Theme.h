// A box that takes painters of the application's own; no theme gives it any.
#pragma once

#include "ThemedWidget.h"

#include <FL/Fl_Box.H>

class Fl_Widget_Theme : public Fl_Themed<Fl_Box>
{
  public:
    Fl_Widget_Theme(int x, int y, int w, int h, const char *label = nullptr)
        : Fl_Themed<Fl_Box>("Fl_Widget_Theme", x, y, w, h, label)
    {
    }
};
