// A text input with the fixed "Vista" box (a white field in a blue frame). Not in the theme
// registry: no theme changes its look. Base of the tree's in-place rename editor.
#pragma once

#include <FL/Fl_Input.H>

class Fl_Input_Theme : public Fl_Input
{
  public:
    Fl_Input_Theme(int x, int y, int w, int h, const char *label = nullptr);

    int handle(int event) override;

  protected:
    void draw() override;
};

// The box type that paints the "Vista" input frame, registered with FLTK on first use.
Fl_Boxtype vistainputboxtype();
