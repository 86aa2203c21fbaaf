/*
 * Adds just a background to the width-keeping scroll group: draw() turns the group's box off,
 * paints the gradient line by line, then runs the inherited scroll drawing over it.
 */
#ifndef TESSARIN_WIDGETS_FL_VISTA_SCROLL_KEEPWIDTH_GRADBG_H
#define TESSARIN_WIDGETS_FL_VISTA_SCROLL_KEEPWIDTH_GRADBG_H

#include "Fl_Vista_Scroll_KeepWidth.h"

// The width-keeping scroll group over a vertical white-to-lavender gradient.
class Fl_Vista_Scroll_KeepWidth_GradBG : public Fl_Vista_Scroll_KeepWidth
{
  public:
    Fl_Vista_Scroll_KeepWidth_GradBG(int x, int y, int w, int h, const char *label = nullptr);
    Fl_Color gradcolor() const { return gradcolor_; }

  protected:
    void draw() override;

  private:
    Fl_Color gradcolor_;
};

#endif
