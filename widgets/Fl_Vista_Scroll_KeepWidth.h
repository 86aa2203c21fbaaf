#ifndef TESSARIN_WIDGETS_FL_VISTA_SCROLL_KEEPWIDTH_H
#define TESSARIN_WIDGETS_FL_VISTA_SCROLL_KEEPWIDTH_H

#include "Fl_Vista_Scroll.h"

// A scroll group for panels that scroll only vertically: on resize its children are made as wide
// as the view less a 40-pixel margin, which leaves room for the vertical scrollbar.
class Fl_Vista_Scroll_KeepWidth : public Fl_Vista_Scroll
{
  public:
    Fl_Vista_Scroll_KeepWidth(int x, int y, int w, int h, const char *label = nullptr);
    void resize(int x, int y, int w, int h) override;
};

#endif
