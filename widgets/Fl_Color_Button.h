// One colour swatch of the colour picker: a flat square in its colour with a thin outline, doubled
// in grey while the pointer is over it.
#pragma once

#include <FL/Fl_Button.H>

class Fl_Color_Button : public Fl_Button
{
  public:
    Fl_Color_Button(int x, int y, int w, int h, const char *label = nullptr);

    void hover(int h) { hover_ = h; }
    int hover() const { return hover_; }
    int handle(int event) override;

  protected:
    void draw() override;

  private:
    int hover_ = 0;
};
