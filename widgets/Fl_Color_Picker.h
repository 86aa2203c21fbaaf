// A palette of 40 colour swatches in a popup window; clicking one sets value() and closes it.
#pragma once

#include "Fl_Popup_Window.h"

class Fl_Color_Picker : public Fl_Popup_Window
{
  public:
    Fl_Color_Picker();

    Fl_Color value() const { return value_; }
    void value(Fl_Color c) { value_ = c; }

    static const unsigned char palette[40][3];

  private:
    static void cbSwatch(Fl_Widget *swatch, void *picker);
    Fl_Color value_ = FL_BLACK;
};
