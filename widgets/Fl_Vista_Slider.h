// A slider drawn as a thin three-line track with a raised grey thumb; handled as Fl_Slider.
#pragma once

#include <FL/Fl_Slider.H>

class Fl_Vista_Slider : public Fl_Slider
{
  public:
    Fl_Vista_Slider(int x, int y, int w, int h, const char *label = nullptr);

    // Paints track and thumb into the rectangle (the box itself is not drawn).
    void drawslider(int X, int Y, int W, int H);

  protected:
    void draw() override;
};
